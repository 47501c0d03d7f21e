#pragma once
// One way for the whole program to report a failure: a result that carries
// the German message the window shows.
#include <QString>
#include <optional>
#include <utility>

namespace vm {

class Status {
public:
    Status() = default;
    static Status success() { return Status(); }
    static Status failure(QString message) { Status s; s.m_ok = false; s.m_error = std::move(message); return s; }
    // A failure after which the program cannot go on safely (the database cannot be written).
    static Status fatal(QString message) { Status s = failure(std::move(message)); s.m_fatal = true; return s; }

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    bool isFatal() const { return !m_ok && m_fatal; }
    const QString &error() const { return m_error; }

private:
    bool m_ok = true;
    bool m_fatal = false;
    QString m_error;
};

template <class T>
class Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    static Result failure(QString message) { Result r; r.m_error = std::move(message); return r; }
    // Keeps whether the failure is fatal.
    static Result failure(const Status &status) { Result r; r.m_error = status.error(); r.m_fatal = status.isFatal(); return r; }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &value() const { return *m_value; }
    T &value() { return *m_value; }
    const T &operator*() const { return *m_value; }
    const T *operator->() const { return &*m_value; }
    const QString &error() const { return m_error; }
    Status status() const
    {
        return ok() ? Status::success() : (m_fatal ? Status::fatal(m_error) : Status::failure(m_error));
    }

private:
    Result() = default;
    std::optional<T> m_value;
    QString m_error;
    bool m_fatal = false;
};

} // namespace vm
