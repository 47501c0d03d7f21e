CREATE TABLE Abteilungsleiter (
  AbtName VARCHAR(30),
  AbtVorname VARCHAR(30),
  AbtStrasse VARCHAR(30),
  AbtPLZ VARCHAR(7),
  AbtOrt VARCHAR(30),
  AbtTelPriv VARCHAR(20),
  AbtTelGesch VARCHAR(20),
  AbtFax VARCHAR(20),
  AbtMobil VARCHAR(20),
  AbtMail VARCHAR(50)
);
