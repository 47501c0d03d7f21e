#pragma once
// The pages of the main window's stack, by the number pages ask for with requestPage().
namespace vm {

enum RegisterPage { PageVerein = 0, PageAbteilungsleiter = 1, PagePlatz = 2, PageAdressen = 3, PageSpieler = 4,
                    PageSchiri = 5, PageUebersicht = 6, PageCount = 7 };

} // namespace vm
