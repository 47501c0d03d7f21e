-- A database as an early program version left it: no skin, sport or pitch counts,
-- Zugang without SMS number, the old youth league names, players to clean up.
CREATE TABLE Lizenz (VereinNr VARCHAR(10), Verein VARCHAR(30), Kreis VARCHAR(30), Bezirk VARCHAR(30),
  MitgliedKAMO BOOLEAN, Name VARCHAR(30), Vorname VARCHAR(30), Strasse VARCHAR(30), PLZ VARCHAR(7), Ort VARCHAR(30),
  TelefonP VARCHAR(20), TelefonG VARCHAR(20), Mobil VARCHAR(20), Fax VARCHAR(20), EMail VARCHAR(50),
  AuswahlAltersklasse SMALLINT, AuswahlAktiv SMALLINT, AuswahlGeschlecht SMALLINT, AuswahlHalle BOOLEAN,
  AuswahlFeld BOOLEAN, AuswahlHalleFeld BOOLEAN, Datensicherung TEXT);
INSERT INTO Lizenz (VereinNr, Verein, Kreis, Bezirk, Name) VALUES ('60002', 'TSV Abtswind', 'Kitzingen', 'Unterfranken', 'Vorstand');
CREATE TABLE Platz (PlNummer VARCHAR(20), PlBezeichnung VARCHAR(50), PlStrasse VARCHAR(30), PlOrt VARCHAR(30),
  PlPLZ VARCHAR(7), PlTelefon VARCHAR(20), PlVerein VARCHAR(30), HNummer VARCHAR(20), HBezeichnung VARCHAR(50),
  HStrasse VARCHAR(30), HOrt VARCHAR(30), HPLZ VARCHAR(7), HTelefon VARCHAR(20));
INSERT INTO Platz (PlNummer, PlBezeichnung) VALUES ('P-60002', 'Sportgelände am See');
CREATE TABLE Spieler (LfdNr INTEGER PRIMARY KEY AUTOINCREMENT, Passnummer VARCHAR(12), Name VARCHAR(30),
  Vorname VARCHAR(20), GebDat DATE, Altersklasse VARCHAR(20), Geschlecht BOOLEAN, Aktiv BOOLEAN, SpBerHalle BOOLEAN,
  SpBerFeld BOOLEAN, SpBerHalleFeld BOOLEAN, SpielBerPflicht DATE, SpBerEndeJahr VARCHAR(4), SpBerEnde DATE,
  NeuerPass INTEGER, Korbhueter BOOLEAN, PassOK BOOLEAN, Strasse VARCHAR(30), PLZ VARCHAR(7), Ort VARCHAR(30),
  Telefon1 VARCHAR(20), Telefon2 VARCHAR(20), TelMobil VARCHAR(20), Telefax VARCHAR(20), EMail VARCHAR(40),
  Bemerkung VARCHAR(50), Verein VARCHAR(10));
INSERT INTO Spieler (Passnummer, Name, Vorname, GebDat, Aktiv, Geschlecht, SpBerEndeJahr, SpBerEnde, Korbhueter)
  VALUES ('1001', 'Müller', 'Anna', '1899-12-30', NULL, NULL, '2013', '2010-12-31', NULL);
INSERT INTO Spieler (Passnummer, Name, Vorname, GebDat) VALUES ('', 'Ohnepass', 'Berta', '1990-01-01');
INSERT INTO Spieler (Passnummer, Name, Vorname, GebDat) VALUES (NULL, 'Nullpass', 'Carla', '1990-01-01');
INSERT INTO Spieler (Passnummer, Name, Vorname, GebDat) VALUES ('1002', '', 'Dora', '1990-01-01');
INSERT INTO Spieler (Passnummer, Name, Vorname, GebDat, Aktiv, Geschlecht, Korbhueter)
  VALUES ('1003', 'Zeller', 'Emma', '1995-05-05', 0, 1, 1);
CREATE TABLE Spielklassen (KlBezeichnung VARCHAR(40));
INSERT INTO Spielklassen VALUES ('Kreisliga/');
INSERT INTO Spielklassen VALUES ('Kreisklasse 8/');
INSERT INTO Spielklassen VALUES ('Kreisklasse 11/');
INSERT INTO Spielklassen VALUES ('Kreisklasse 13/');
CREATE TABLE Zugang (ServerWWW VARCHAR(100), Server VARCHAR(100), Pfad VARCHAR(100), Benutzer VARCHAR(100),
  PWServer VARCHAR(20));
INSERT INTO Zugang VALUES ('www.example.org', 'ftp.example.org', 'ftp.example.org', 'Korbball', 'geheim');
CREATE TABLE Termine (TermNr INTEGER);
