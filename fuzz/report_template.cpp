// A report template (XML), and the same bytes as a text with [expressions],
// each expression collected and evaluated against names that all exist.
#include "fuzz/FuzzInput.h"
#include "platform/report/Expression.h"
#include "platform/report/Template.h"

#include <QBuffer>

namespace {

class AnyName : public vm::report::ExprContext {
public:
    bool field(const QString &, const QString &field, QVariant &out, QString &) override
    {
        out = field;
        return true;
    }
    bool variable(const QString &name, QVariant &out, QString &) override
    {
        out = name.size();
        return true;
    }
};

} // namespace

void vm::fuzz::reportTemplate(const uint8_t *data, size_t size)
{
    QByteArray b = bytes(data, size);
    QBuffer buffer(&b);
    buffer.open(QIODevice::ReadOnly);
    (void)report::readTemplate(buffer, QStringLiteral("FUZZ.fr3"));

    auto parts = report::parseTextTemplate(QString::fromUtf8(b));
    if (!parts)
        return;
    AnyName names;
    for (const report::TextPart &p : parts.value()) {
        QList<report::FieldRef> fields;
        QStringList variables;
        p.expression.collect(fields, variables);
        QString error;
        (void)report::displayText(p.expression.evaluate(names, &error));
    }
}

#ifdef VELMORA_FUZZ_TARGET
VELMORA_FUZZ_ENTRY(vm::fuzz::reportTemplate)
#endif
