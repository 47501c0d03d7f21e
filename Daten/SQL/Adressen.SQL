CREATE TABLE Adressen (
  AdrLfdNr INTEGER PRIMARY KEY AUTOINCREMENT,
  AdrAnrede VARCHAR(5),
  AdrVerein VARCHAR(30),
  AdrName VARCHAR(30),
  AdrVorname VARCHAR(20),
  AdrFunktion VARCHAR(20),
  AdrStrasse VARCHAR(30),
  AdrPLZ VARCHAR(7),
  AdrOrt VARCHAR(30),
  AdrTelPriv VARCHAR(20),
  AdrTelGesch VARCHAR(20),
  AdrTelFax VARCHAR(20),
  AdrTelMobil VARCHAR(20),
  AdrEMail VARCHAR(40),
  AdrBemerk VARCHAR(255)
);
CREATE INDEX IdxNameVorname_Adressen ON Adressen (AdrName COLLATE NOCASE, AdrVorname COLLATE NOCASE);
