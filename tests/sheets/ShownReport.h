#pragma once
// What a previewed report showed: its template and, by object name, the
// printed text and fill of every named item on its pages.
#include "platform/report/Report.h"

#include <QColor>
#include <QHash>
#include <QString>

namespace vm::test {

struct ShownReport {
    QString templateName;
    QString documentName;
    QHash<QString, QString> texts;
    QHash<QString, QColor> fills;

    // Called from the message double's preview hook: the report is prepared.
    static ShownReport of(const report::Report &r)
    {
        ShownReport s;
        s.templateName = r.templateName();
        s.documentName = r.documentName();
        for (const report::Page &page : r.document().pages)
            for (const report::Item &it : page.items)
                if (!it.name.isEmpty()) {
                    s.texts.insert(it.name, it.text);
                    s.fills.insert(it.name, it.fill);
                }
        return s;
    }
};

} // namespace vm::test
