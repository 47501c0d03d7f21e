CREATE TABLE Zugang (
  ServerWWW VARCHAR(100),
  Server VARCHAR(100),
  Pfad VARCHAR(100),
  Benutzer VARCHAR(100),
  PWServer VARCHAR(20),
  SMSNummer VARCHAR(30)
);
