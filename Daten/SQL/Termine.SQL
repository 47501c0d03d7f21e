CREATE TABLE Termine (
  PlanID INTEGER,
  Spieltag INTEGER,
  Typ VARCHAR(10),
  Datum DATETIME,
  Zeit VARCHAR(10),
  Bezeichnung VARCHAR(50),
  spielfrei VARCHAR(100),
  DatumBis DATETIME,
  Ort VARCHAR(50),
  Hallenaufsicht VARCHAR(50),
  Presse VARCHAR(50),
  Platz VARCHAR(50),
  VNrOrt VARCHAR(10)
);
CREATE INDEX IdxPlanIDSpieltag_Termine ON Termine (PlanID, Spieltag);
