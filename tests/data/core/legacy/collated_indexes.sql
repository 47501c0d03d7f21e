DROP INDEX IdxNameVorname
CREATE INDEX IdxNameVorname ON Spieler (Name COLLATE GERMAN, Vorname COLLATE GERMAN)
DROP INDEX IdxNameVorname_Adressen
CREATE INDEX IdxNameVorname_Adressen ON Adressen (AdrName COLLATE GERMAN, AdrVorname COLLATE GERMAN)
DROP INDEX IdxNameVorname_Schiri
CREATE INDEX IdxNameVorname_Schiri ON Schiri (SRName COLLATE GERMAN, SRVorname COLLATE GERMAN)
DROP INDEX IdxVName
CREATE INDEX IdxVName ON RUVEL_Vereine (VName COLLATE "GERMAN")
INSERT INTO Spieler (Passnummer, Name) VALUES ('1', 'Mumm')
INSERT INTO Spieler (Passnummer, Name) VALUES ('2', 'Müller')
INSERT INTO Spieler (Passnummer, Name) VALUES ('3', 'Mueller')
