CREATE TABLE Kreise (
  KrLfdNr INTEGER PRIMARY KEY AUTOINCREMENT,
  Nummer VARCHAR(6),
  Name VARCHAR(60),
  Verband VARCHAR(6),
  Bezirk VARCHAR(30)
);
CREATE UNIQUE INDEX IdxNr ON Kreise (Nummer COLLATE NOCASE);
CREATE INDEX IdxName ON Kreise (Name COLLATE NOCASE);
INSERT INTO Kreise VALUES (1, '0', 'keine Zuordnung', '0', '0');
INSERT INTO Kreise VALUES (2, '1', 'Schweinfurt', '1', '1');
INSERT INTO Kreise VALUES (3, '2', 'Kitzingen', '1', '1');
