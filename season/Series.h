#pragma once
// One team's sequence of wins, draws and losses with its longest runs, and the
// places of the teams after each matchday for the development chart.
#include "platform/Result.h"

#include <QColor>
#include <QGradient>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

namespace vm::season {

enum class Outcome { None, Win, Draw, Loss };

// Goals as shown and the outcome for the team, from the stored ToreV1 : ToreV2
// (-7 is a forfeit against that side).
struct ShownResult {
    QString goals1;
    QString goals2;
    Outcome outcome = Outcome::None;
};
ShownResult shownResult(int toreV1, int toreV2, bool teamAtHome);

struct SeriesMatch {
    int spieltag = 0;
    int home = 0;
    int away = 0;
    QString homeName;
    QString awayName;
    int toreV1 = -1;
    int toreV2 = -1;
    QString date;     // dd.mm.yyyy, empty when none
    QString time;
    bool atHome = false;
};

inline const QColor kSeriesWin(0xBC, 0xEB, 0xC7);
inline const QColor kSeriesDraw(0xFF, 0xFF, 0xAA);
inline const QColor kSeriesLoss(0xFF, 0xCA, 0xCA);

struct SeriesCell {
    QString text;
    QColor background = Qt::white;
    QColor foreground = Qt::black;
    QString hint;
};

// The 14 rows of the series grid: all matches (0, runs in 2 and 3), home
// matches (5, runs in 7 and 8), away matches (10, runs in 12 and 13) with
// merged spacers between them.
struct SeriesGrid {
    static constexpr int kRows = 14;
    int columns = 1;                      // column 0 holds the headings
    QVector<QVector<SeriesCell>> cells;   // [row][column]
    int lastPlayed = 0;                   // runs count columns 1 .. lastPlayed
    // Longest runs: without defeat / without win for all, home, away.
    int runs[6] = {0, 0, 0, 0, 0, 0};
    bool hasMatches = false;

    static bool isSpacer(int row) { return row == 1 || row == 4 || row == 6 || row == 9 || row == 11; }
    // Fixed row height, or 0 for the default.
    static int rowHeight(int row);
    // "Heimspiele" and "Auswärtssp." rows name the column of their match in row 0.
    int referencedColumn(int row, int column) const;
    // "1 Spiel", "n Spiele".
    QString runText(int index) const;
};

// Column count: highest Spieltag of the plan + 1.
SeriesGrid prepareSeriesGrid(int highestSpieltag);
// lastPlayed: Spieltag of the last match with a result or forfeit.
SeriesGrid fillSeries(const QList<SeriesMatch> &sequence, int highestSpieltag, int lastPlayed);

// Reading the plan.
Result<QList<SeriesMatch>> readTeamSequence(QSqlDatabase db, int planId, int team,
                                            const QHash<int, QString> &names);
Result<int> highestSpieltag(QSqlDatabase db, int planId);
Result<int> lastSeriesMatchday(QSqlDatabase db, int planId);
Result<SeriesGrid> FillSeries(QSqlDatabase db, int planId, int team, const QHash<int, QString> &names);

// Scratch table "Temp" of the series print, one row per match of the sequence.
Status writeSeriesTable(QSqlDatabase scratch, const QList<SeriesMatch> &sequence);

// Scratch table "Temp" of the code list.
struct CodeListRow {
    QString season;
    QString bezeichnung;
    QString ageClass;
    QString meldeKennung;
};
Status writeCodeListTable(QSqlDatabase scratch, const QList<CodeListRow> &rows, bool hall);

// ---- development chart

struct Development {
    int spieltage = 0;
    int lastPlayed = 0;
    QHash<int, QVector<int>> places;   // StaffNr -> place of matchday 1 .. spieltage (index 0 unused), 0 unknown

    QList<QPointF> points(int team) const;
};
Result<Development> readDevelopment(QSqlDatabase db, int planId, int spieltage);
QString developmentTitle(const QString &team1, const QString &team2, bool second);

// Directions of the background, in the order of the "Ausrichtung" box.
QStringList gradientDirections();
// start/end as chosen under "Start" and "Ende"; the gradient runs from "Ende" to "Start".
QGradient developmentGradient(int direction, const QColor &start, const QColor &end);

} // namespace vm::season
