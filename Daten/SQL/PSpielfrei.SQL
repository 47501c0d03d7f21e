CREATE TABLE PSpielfrei (
  PlanID INTEGER,
  Runde VARCHAR(20),
  VereinStaff VARCHAR(10),
  VereinStamm VARCHAR(10)
);
CREATE INDEX IdxPlanID_PSpielfrei ON PSpielfrei (PlanID);
