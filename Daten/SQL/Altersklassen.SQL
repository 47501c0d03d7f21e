CREATE TABLE Altersklassen (
  LfdNr INTEGER,
  AKBezeichnung VARCHAR(20)
);
INSERT INTO Altersklassen (LfdNr, AKBezeichnung) VALUES (1, 'Frauen 30');
INSERT INTO Altersklassen (LfdNr, AKBezeichnung) VALUES (2, 'Frauen');
INSERT INTO Altersklassen (LfdNr, AKBezeichnung) VALUES (3, 'Jugend 19');
INSERT INTO Altersklassen (LfdNr, AKBezeichnung) VALUES (4, 'Jugend 15');
INSERT INTO Altersklassen (LfdNr, AKBezeichnung) VALUES (5, 'Jugend 12');
INSERT INTO Altersklassen (LfdNr, AKBezeichnung) VALUES (6, 'Jugend 9');
INSERT INTO Altersklassen (LfdNr, AKBezeichnung) VALUES (7, 'Jugend 7');
