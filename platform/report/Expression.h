#pragma once
// The small expression language of report templates: literals ('text' with ''
// for a quote, numbers, True/False), fields (Dataset."Field"), variables
// (Name, Page#, TotalPages#, Line#, Date, Time), comparison (= <> < > <= >=),
// and/or/not, + (sum or concatenation), - * /, IIF(c, a, b).
#include "platform/Result.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace vm::report {

// Answers the names an expression refers to. `error` gets a German text on failure.
class ExprContext {
public:
    virtual ~ExprContext() = default;
    virtual bool field(const QString &dataset, const QString &field, QVariant &out, QString &error) = 0;
    virtual bool variable(const QString &name, QVariant &out, QString &error) = 0;
};

struct FieldRef {
    QString dataset;
    QString field;
};

struct ExprNode;

class Expression {
public:
    Expression() = default;
    static Result<Expression> parse(const QString &text);

    bool isNull() const { return !m_root; }
    const QString &source() const { return m_source; }
    // An empty (null) expression evaluates to an invalid QVariant.
    QVariant evaluate(ExprContext &context, QString *error = nullptr) const;
    void collect(QList<FieldRef> &fields, QStringList &variables) const;

private:
    std::shared_ptr<const ExprNode> m_root;
    QString m_source;
};

// Deepest nesting the parser and evaluator accept.
constexpr int kMaxExpressionDepth = 64;
// Most levels an expression's tree may have (a chain of n terms has n).
constexpr int kMaxExpressionHeight = kMaxExpressionDepth * 4;

bool toBool(const QVariant &v);
// Text as a report shows it: ISO dates become dd.mm.yyyy, numbers German.
QString displayText(const QVariant &v);
// A text as a string literal of the language ('O''Brien').
QString quoted(const QString &text);

// A template text split into literal pieces and [expression] pieces.
struct TextPart {
    QString literal;
    Expression expression;     // null for a literal piece
};
// Fails on an unclosed '[' or a bad expression, naming the column in the text.
Result<QList<TextPart>> parseTextTemplate(const QString &text);

} // namespace vm::report
