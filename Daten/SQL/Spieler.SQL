CREATE TABLE Spieler (
  LfdNr INTEGER PRIMARY KEY AUTOINCREMENT,
  Passnummer VARCHAR(12),
  Name VARCHAR(30),
  Vorname VARCHAR(20),
  GebDat DATE,
  Altersklasse VARCHAR(20),
  Geschlecht BOOLEAN DEFAULT 1,
  Aktiv BOOLEAN DEFAULT 1,
  SpBerHalle BOOLEAN DEFAULT 0,
  SpBerFeld BOOLEAN DEFAULT 0,
  SpBerHalleFeld BOOLEAN DEFAULT 1,
  SpielBerPflicht DATE,
  SpBerEndeJahr VARCHAR(4),
  SpBerEnde DATE,
  NeuerPass INTEGER DEFAULT 0,
  Korbhueter BOOLEAN DEFAULT 0,
  PassOK BOOLEAN DEFAULT 0,
  Strasse VARCHAR(30),
  PLZ VARCHAR(7),
  Ort VARCHAR(30),
  Telefon1 VARCHAR(20),
  Telefon2 VARCHAR(20),
  TelMobil VARCHAR(20),
  Telefax VARCHAR(20),
  EMail VARCHAR(40),
  Bemerkung VARCHAR(50),
  AnzSpiele INTEGER DEFAULT 0,
  Verein VARCHAR(10)
);
CREATE INDEX IdxNameVorname ON Spieler (Name COLLATE NOCASE, Vorname COLLATE NOCASE);
CREATE INDEX IdxGebDat ON Spieler (GebDat);
CREATE INDEX IdxPassnummer ON Spieler (Passnummer COLLATE NOCASE);
