#include "sheets/LineUp.h"

#include "platform/report/Report.h"

namespace vm::sheets {

void fillLineUp(report::Report &report, const LineUp &lineUp, int offset)
{
    for (int row = 0; row < kLineUpRows; ++row) {
        const LineUpRow &r = lineUp[size_t(row)];
        const QString n = QString::number(row + 1 + offset);
        const QString name = r.isEmpty() ? QString() : r.surname + QLatin1Char(' ') + r.firstName;
        // A number from "Trikot-Nr. 1 - 11" on an empty row would stand there without a player.
        report.setText(QStringLiteral("MemT") + n, r.isEmpty() ? QString() : r.jersey);
        report.setText(QStringLiteral("MemN") + n, name);
        report.setText(QStringLiteral("MemP") + n, r.passNumber);
        report.setText(QStringLiteral("MemG") + n, r.birthDate);
    }
}

} // namespace vm::sheets
