CREATE TABLE Spielklassen (
  KlBezeichnung VARCHAR(40)
);
INSERT INTO Spielklassen (KlBezeichnung) VALUES ('Bayernliga/');
INSERT INTO Spielklassen (KlBezeichnung) VALUES ('Landesliga/');
INSERT INTO Spielklassen (KlBezeichnung) VALUES ('Bezirksoberliga/');
INSERT INTO Spielklassen (KlBezeichnung) VALUES ('Bezirksliga/');
INSERT INTO Spielklassen (KlBezeichnung) VALUES ('Kreisliga/');
INSERT INTO Spielklassen (KlBezeichnung) VALUES ('Kreisklasse/');
INSERT INTO Spielklassen (KlBezeichnung) VALUES ('Kreisklasse 7/');
INSERT INTO Spielklassen (KlBezeichnung) VALUES ('Kreisklasse 9/');
INSERT INTO Spielklassen (KlBezeichnung) VALUES ('Kreisklasse 12/');
INSERT INTO Spielklassen (KlBezeichnung) VALUES ('Kreisklasse 15/');
INSERT INTO Spielklassen (KlBezeichnung) VALUES ('Kreisklasse 19/');
