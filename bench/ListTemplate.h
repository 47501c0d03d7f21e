#pragma once
// The player list the report benchmarks print: a page header, one data band of
// four fields and a page footer with the page count.
namespace vm::bench {

inline constexpr const char *kListTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<Report title="Liste">
  <Page size="A4" left="10" top="10" right="10" bottom="10">
    <PageHeader height="12">
      <Text left="0" top="0" width="190" height="7" size="14" bold="true">Spielerliste</Text>
      <Text left="0" top="7" width="50" height="5" bold="true">Name</Text>
      <Text left="50" top="7" width="40" height="5" bold="true">Vorname</Text>
      <Text left="90" top="7" width="60" height="5" bold="true">Ort</Text>
      <Text left="150" top="7" width="40" height="5" bold="true">Telefon</Text>
    </PageHeader>
    <MasterData dataset="frxDBTemp" height="5">
      <Text left="0" top="0" width="50" height="5">[frxDBTemp."Name"]</Text>
      <Text left="50" top="0" width="40" height="5">[frxDBTemp."Vorname"]</Text>
      <Text left="90" top="0" width="60" height="5">[frxDBTemp."Ort"]</Text>
      <Text left="150" top="0" width="40" height="5">[frxDBTemp."Telefon"]</Text>
    </MasterData>
    <PageFooter height="6">
      <Text left="0" top="1" width="190" height="5" align="right">Seite [Page#] von [TotalPages#]</Text>
    </PageFooter>
  </Page>
</Report>
)";

} // namespace vm::bench
