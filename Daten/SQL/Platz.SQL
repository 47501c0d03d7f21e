CREATE TABLE Platz (
  PlNummer VARCHAR(20),
  PlBezeichnung VARCHAR(50),
  PlStrasse VARCHAR(30),
  PlOrt VARCHAR(30),
  PlPLZ VARCHAR(7),
  PlTelefon VARCHAR(20),
  PlVerein VARCHAR(30),
  AnzRasen SMALLINT DEFAULT 0,
  AnzHart SMALLINT DEFAULT 0,
  HNummer VARCHAR(20),
  HBezeichnung VARCHAR(50),
  HStrasse VARCHAR(30),
  HOrt VARCHAR(30),
  HPLZ VARCHAR(7),
  HTelefon VARCHAR(20)
);
CREATE INDEX IdxNummer ON Platz (PlNummer COLLATE NOCASE);
