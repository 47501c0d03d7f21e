// Kept fuzz inputs: each file of tests/data/fuzz/<target>/ goes through the
// reader of that fuzz target (the same function libFuzzer calls). A new
// finding is fixed and its input dropped into the folder.
#include "fuzz/FuzzInput.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using Reader = void (*)(const uint8_t *, size_t);

struct Target {
    const char *name;
    Reader reader;
};

// The name is both the folder under tests/data/fuzz and, through the generator at the end, part of
// the test's name, so it may hold only letters, digits and underscores and must appear once.
const Target kTargets[] = {
    {"plan_file", &vm::fuzz::planFile},
    {"plan_list", &vm::fuzz::planList},
    {"settings_file", &vm::fuzz::settingsFile},
    {"update_list", &vm::fuzz::updateList},
    {"cabinet", &vm::fuzz::cabinet},
    {"report_template", &vm::fuzz::reportTemplate},
    {"version_note", &vm::fuzz::versionNote},
    {"sheet_file", &vm::fuzz::sheetFile},
    {"exchange_file", &vm::fuzz::exchangeFile},
    {"result_files", &vm::fuzz::resultFiles},
    {"sheet_index", &vm::fuzz::sheetIndex},
    {"club_list", &vm::fuzz::clubList},
    {"backup_database", &vm::fuzz::backupDatabase},
    {"version_file", &vm::fuzz::versionFile},
    {"server_txt", &vm::fuzz::serverTxt},
    {"member_list", &vm::fuzz::memberList},
};

class FuzzRegressions : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzRegressions, EveryKeptInputIsReadWithoutACrash)
{
    const Target t = GetParam();
    const QDir dir(QStringLiteral(TEST_DATA_DIR "/fuzz/") + QString::fromLatin1(t.name));
    ASSERT_TRUE(dir.exists()) << dir.path().toStdString();
    // QDir::Hidden also takes in files whose names start with a dot; sorting by name keeps the
    // order the same from run to run.
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // With an empty folder the loop below would pass without calling the reader once.
    EXPECT_FALSE(files.isEmpty()) << "no kept inputs for " << t.name;
    for (const QString &f : files) {
        SCOPED_TRACE(f.toStdString());
        const QByteArray input = vm::test::readFile(dir.filePath(f));
        // Nothing is checked after the call: coming back from the reader is the pass, whatever it
        // makes of the bytes. An empty file reaches it with size 0.
        t.reader(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzRegressions, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target> &info) { return std::string(info.param.name); });

} // namespace
