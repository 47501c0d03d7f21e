#pragma once
// The render-to-file path for tests: installed as the message double's
// preview hook, it writes every previewed report as "<n>-<template>.pdf" and a
// record "<n>-<template>.txt" (what was filled and what each page shows).
//
//   vm::test::MessagesDouble messages;
//   vm::report::PreviewRecorder recorder(tempDir.path());
//   messages.onPreview = recorder;          // copies share their entries
//   ... print ...
//   EXPECT_TRUE(recorder.last().record.contains("MemN1: Müller Anna"));
#include <QList>
#include <QString>
#include <memory>

namespace vm::report {

class Report;

class PreviewRecorder {
public:
    struct Entry {
        QString templateName;
        QString pdfPath;
        QString recordPath;
        QString record;
        int pages = 0;
        int copies = 1;
    };

    explicit PreviewRecorder(const QString &folder);
    bool operator()(Report &report);

    int count() const;
    QList<Entry> entries() const;
    Entry last() const;              // empty entry when nothing was previewed
    QString lastError() const;

private:
    struct State {
        QString folder;
        QList<Entry> entries;
        QString error;
    };
    std::shared_ptr<State> m_state;
};

} // namespace vm::report
