CREATE TABLE Bezirk (
  BezNummer VARCHAR(6),
  BezBezeichnung VARCHAR(30)
);
CREATE INDEX IdxBezNummer ON Bezirk (BezNummer COLLATE NOCASE);
INSERT INTO Bezirk (BezNummer, BezBezeichnung) VALUES ('0', 'keine Zuordnung');
INSERT INTO Bezirk (BezNummer, BezBezeichnung) VALUES ('1', 'Unterfranken');
