CREATE TABLE StVereine (
  PlanID INTEGER,
  StaffNr INTEGER,
  StammNr VARCHAR(10),
  Name VARCHAR(50),
  Abzug INTEGER DEFAULT 0,
  AusserKon BOOLEAN DEFAULT 0,
  KorrTore INTEGER DEFAULT 0,
  KorrGegen INTEGER DEFAULT 0,
  Sortier VARCHAR(20),
  SpielGem BOOLEAN DEFAULT 0,
  Mannschaft VARCHAR(50),
  Trikot1 VARCHAR(30),
  Trikot2 VARCHAR(30)
);
CREATE INDEX IdxPlanIDStaffNr ON StVereine (PlanID, StaffNr);
