/*
 * Turns the text of a report expression into a tree and works out its value. Expression::parse
 * runs a Parser, which pulls one Token at a time from a Lexer and builds shared, constant nodes by
 * recursive descent. evaluate() walks that tree and asks the caller's ExprContext for fields and
 * variables, while collect() just lists the names so that a caller can check them beforehand.
 * Problems travel as German texts beside an empty result. displayText and toBool settle how a
 * value reads as text or as a condition, and parseTextTemplate cuts a template text into literal
 * and bracketed pieces.
 */
#include "platform/report/Expression.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <vector>

namespace vm::report {

// A node is not changed once the parser has handed it out, so copies of an Expression can share
// one tree. The kind fixes the length of args: none for Literal, Field and Variable, one for Not
// and Negate, two for Binary, three for Iif (condition, then, else). eval indexes args by these
// counts without checking them.
struct ExprNode {
    enum Kind { Literal, Field, Variable, Not, Negate, Binary, Iif } kind;
    QVariant value;                 // Literal
    QString a, b;                   // Field: dataset, field; Variable: name; Binary: operator
    std::vector<std::shared_ptr<const ExprNode>> args;
    int height = 1;                 // levels below and including this node
};

namespace {

using NodePtr = std::shared_ptr<const ExprNode>;

struct Token {
    enum Kind { End, Number, String, Name, FieldRef, Op, LParen, RParen, Comma } kind = End;
    QString text;
    QString text2;      // field name of a FieldRef
    double number = 0;
    int pos = 0;
};

// Holds a reference to the text and a read position, so the text must outlive the lexer.
class Lexer {
public:
    explicit Lexer(const QString &s) : m_s(s) {}

    // Returns false only with error filled. The end of the text is a success with kind End, and
    // asking again there gives End again.
    bool next(Token &t, QString &error)
    {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
        // Reset first, so that End is what remains after a lexing error too and the parser does
        // not run on with a stale token.
        t = Token();
        t.pos = m_i;
        if (m_i >= m_s.size())
            return true;
        const QChar c = m_s[m_i];
        if (c == QLatin1Char('\'')) {
            QString out;
            if (!quotedText(QLatin1Char('\''), out, error))
                return false;
            t.kind = Token::String;
            t.text = out;
            return true;
        }
        if (c.isDigit()) {
            const int start = m_i;
            while (m_i < m_s.size() && m_s[m_i].isDigit())
                ++m_i;
            // The point belongs to the number only if a digit follows: "1.5" is one token, while
            // "1." ends the number at 1 and the point is then refused as an unexpected character.
            // A minus sign is a token of its own and is handled by parseUnary.
            if (m_i + 1 < m_s.size() && m_s[m_i] == QLatin1Char('.') && m_s[m_i + 1].isDigit()) {
                ++m_i;
                while (m_i < m_s.size() && m_s[m_i].isDigit())
                    ++m_i;
            }
            t.kind = Token::Number;
            t.number = m_s.mid(start, m_i - start).toDouble();
            return true;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            const QString name = identifier();
            // A point straight after a name makes a field reference; quotes allow field names that
            // an identifier cannot spell, as in Kunden."Name 2". Blanks are not skipped around the
            // point, so "Kunden. Name" ends in the message below.
            if (m_i < m_s.size() && m_s[m_i] == QLatin1Char('.')) {
                ++m_i;
                QString fieldName;
                if (m_i < m_s.size() && m_s[m_i] == QLatin1Char('"')) {
                    if (!quotedText(QLatin1Char('"'), fieldName, error))
                        return false;
                } else if (m_i < m_s.size() && (m_s[m_i].isLetter() || m_s[m_i] == QLatin1Char('_'))) {
                    fieldName = identifier();
                }
                // Empty quotes after the point end here as well as a missing name.
                if (fieldName.isEmpty()) {
                    error = QStringLiteral("Nach \"%1.\" fehlt der Feldname.").arg(name);
                    return false;
                }
                t.kind = Token::FieldRef;
                t.text = name;
                t.text2 = fieldName;
                return true;
            }
            t.kind = Token::Name;
            t.text = name;
            return true;
        }
        // The character is consumed before the switch, so the two-character operators find their
        // second character at m_i.
        ++m_i;
        switch (c.unicode()) {
        case '(': t.kind = Token::LParen; return true;
        case ')': t.kind = Token::RParen; return true;
        case ',': t.kind = Token::Comma; return true;
        case '=': case '+': case '-': case '*': case '/':
            t.kind = Token::Op; t.text = c; return true;
        case '<':
            t.kind = Token::Op;
            // "<=" and "<>" become one token. With a blank between, "< =" gives two, and the
            // parser refuses the "=" where it expects a value.
            if (m_i < m_s.size() && (m_s[m_i] == QLatin1Char('>') || m_s[m_i] == QLatin1Char('='))) {
                t.text = QString(c) + m_s[m_i];
                ++m_i;
            } else {
                t.text = c;
            }
            return true;
        case '>':
            t.kind = Token::Op;
            if (m_i < m_s.size() && m_s[m_i] == QLatin1Char('=')) {
                t.text = QStringLiteral(">=");
                ++m_i;
            } else {
                t.text = c;
            }
            return true;
        default:
            break;
        }
        // Positions count from 0 inside the lexer and from 1 in messages.
        error = QStringLiteral("Unerwartetes Zeichen \"%1\" an Stelle %2.").arg(c).arg(t.pos + 1);
        return false;
    }

private:
    QString identifier()
    {
        const int start = m_i;
        while (m_i < m_s.size() && (m_s[m_i].isLetterOrNumber() || m_s[m_i] == QLatin1Char('_')))
            ++m_i;
        // One trailing # joins the name, as in Page#, and also ends it: "Page#2" gives Page# and
        // then the number 2.
        if (m_i < m_s.size() && m_s[m_i] == QLatin1Char('#'))
            ++m_i;
        return m_s.mid(start, m_i - start);
    }

    // A text between quote characters; a doubled quote stands for one.
    bool quotedText(QChar q, QString &out, QString &error)
    {
        // The caller leaves m_i on the opening quote; on success it ends just past the closing
        // one. For 'a''b' the scan takes a, sees two quotes and adds one, takes b and stops at the
        // single quote, giving a'b.
        const int start = m_i;
        ++m_i;
        while (m_i < m_s.size()) {
            if (m_s[m_i] == q) {
                if (m_i + 1 < m_s.size() && m_s[m_i + 1] == q) {
                    out += q;
                    m_i += 2;
                    continue;
                }
                ++m_i;
                return true;
            }
            out += m_s[m_i++];
        }
        error = QStringLiteral("Das Anführungszeichen an Stelle %1 wird nicht geschlossen.").arg(start + 1);
        return false;
    }

    const QString &m_s;
    int m_i = 0;
};

// Works with one token of lookahead in m_tok. From loosest to tightest the levels are or, and,
// not, comparison, + and -, * and /, unary minus, then literals, names and brackets. So "not a =
// b" means not (a = b), and "-a * b" means (-a) * b. A parse method that returns null has left its
// reason in m_error.
class Parser {
public:
    explicit Parser(const QString &s) : m_lexer(s) {}

    // A tree alone does not prove success: if the lexer fails right after an operator, binary()
    // returns what it had so far. That is why m_error is checked even when n is set. Tokens left
    // over are an error too: "1 2" fails at position 3.
    NodePtr parseAll(QString &error)
    {
        if (!advance())
            return fail(error);
        NodePtr n = parseOr(0);
        if (n && m_tok.kind != Token::End)
            m_error = QStringLiteral("Unerwartetes \"%1\" an Stelle %2.").arg(tokenText()).arg(m_tok.pos + 1);
        if (!m_error.isEmpty())
            return fail(error);
        return n;
    }

private:
    NodePtr fail(QString &error)
    {
        error = m_error;
        return nullptr;
    }

    bool advance()
    {
        QString e;
        if (!m_lexer.next(m_tok, e)) {
            m_error = e;
            return false;
        }
        return true;
    }

    QString tokenText() const
    {
        switch (m_tok.kind) {
        case Token::End: return QStringLiteral("Ende");
        case Token::LParen: return QStringLiteral("(");
        case Token::RParen: return QStringLiteral(")");
        case Token::Comma: return QStringLiteral(",");
        case Token::Number: return QString::number(m_tok.number);
        case Token::FieldRef: return m_tok.text + QLatin1Char('.') + m_tok.text2;
        default: return m_tok.text;
        }
    }

    // Keywords are ordinary Name tokens compared without regard to case. And."Feld" still works as
    // a field, because the lexer has already made a FieldRef of it.
    bool isWord(const char *w) const
    {
        return m_tok.kind == Token::Name && m_tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }

    // Bounds the parser's own recursion. One bracket pair or IIF costs eight levels from parseOr
    // back to parseOr. With the limit of 64, seven nested pairs around a plain value parse, the
    // innermost primary being at 7 + 7 * 8 = 63; an eighth pair stops in parseNot at 66.
    bool tooDeep(int depth)
    {
        if (depth <= kMaxExpressionDepth)
            return false;
        if (m_error.isEmpty())
            m_error = QStringLiteral("Der Ausdruck ist zu tief verschachtelt.");
        return true;
    }

    // A long flat chain ("1+1+...") nests as deep as it is long; evaluating,
    // collecting and freeing it all recurse, so the tree's height is capped here.
    NodePtr make(ExprNode::Kind k, const QString &op, std::vector<NodePtr> args)
    {
        auto n = std::make_shared<ExprNode>();
        n->kind = k;
        n->a = op;
        // In 1+2+3 the leaves have height 1, the first sum 2 and the second 3. A flat chain of 256
        // terms just reaches the limit, and a 257th term is refused.
        for (const NodePtr &a : args)
            n->height = std::max(n->height, a->height + 1);
        n->args = std::move(args);
        if (n->height > kMaxExpressionHeight) {
            if (m_error.isEmpty())
                m_error = QStringLiteral("Der Ausdruck ist zu lang oder zu tief verschachtelt.");
            return nullptr;
        }
        return n;
    }

    // Matches one of `ops` (symbols or the words and/or) and moves past it.
    bool takeOperator(std::initializer_list<const char *> ops, QString &op)
    {
        // op takes the lower-case spelling from the list and not from the source, so eval can
        // compare with "and" and "or" exactly. False means either no match or a lexing error after
        // the match; only m_error tells them apart.
        for (const char *o : ops) {
            const bool word = QChar::fromLatin1(o[0]).isLetter();
            if ((word && isWord(o)) || (!word && m_tok.kind == Token::Op && m_tok.text == QLatin1String(o))) {
                op = QString::fromLatin1(o);
                return advance();
            }
        }
        return false;
    }

    // A left-associative level: operand (op operand)*.
    NodePtr binary(int depth, NodePtr (Parser::*operand)(int), std::initializer_list<const char *> ops)
    {
        NodePtr left = (this->*operand)(depth + 1);
        QString op;
        // Each round makes the tree so far the left operand: 9-3-2 becomes (9-3)-2 = 4. Chains
        // grow in this loop without using up parser depth, which is why make() has to limit their
        // height.
        while (left && takeOperator(ops, op)) {
            NodePtr right = (this->*operand)(depth + 1);
            if (!right)
                return nullptr;
            left = make(ExprNode::Binary, op, {left, right});
            if (!left)
                return nullptr;
        }
        return left;
    }

    NodePtr parseOr(int depth)
    {
        return tooDeep(depth) ? nullptr : binary(depth, &Parser::parseAnd, {"or"});
    }

    NodePtr parseAnd(int depth) { return binary(depth, &Parser::parseNot, {"and"}); }

    NodePtr parseNot(int depth)
    {
        if (tooDeep(depth))
            return nullptr;
        // Calling itself lets "not not a" work; below the last "not" comes a whole comparison.
        if (isWord("not")) {
            if (!advance())
                return nullptr;
            NodePtr inner = parseNot(depth + 1);
            return inner ? make(ExprNode::Not, {}, {inner}) : nullptr;
        }
        return parseComparison(depth + 1);
    }

    // "<=" before "<": the lexer already made one token of it, so the order only reads better.
    NodePtr parseComparison(int depth)
    {
        return binary(depth, &Parser::parseAdditive, {"=", "<>", "<=", ">=", "<", ">"});
    }

    NodePtr parseAdditive(int depth) { return binary(depth, &Parser::parseMultiplicative, {"+", "-"}); }

    NodePtr parseMultiplicative(int depth) { return binary(depth, &Parser::parseUnary, {"*", "/"}); }

    NodePtr parseUnary(int depth)
    {
        if (tooDeep(depth))
            return nullptr;
        // Signs may follow one another: in "2 - -3" the right operand is a Negate of 3, and the
        // result is 5.
        if (m_tok.kind == Token::Op && m_tok.text == QLatin1String("-")) {
            if (!advance())
                return nullptr;
            NodePtr inner = parseUnary(depth + 1);
            return inner ? make(ExprNode::Negate, {}, {inner}) : nullptr;
        }
        return parsePrimary(depth + 1);
    }

    NodePtr parsePrimary(int depth)
    {
        if (tooDeep(depth))
            return nullptr;
        auto n = std::make_shared<ExprNode>();
        switch (m_tok.kind) {
        case Token::Number:
            n->kind = ExprNode::Literal;
            // Whole numbers are held as double too; displayText later shows them without decimals.
            n->value = m_tok.number;
            return advance() ? n : nullptr;
        case Token::String:
            n->kind = ExprNode::Literal;
            n->value = m_tok.text;
            return advance() ? n : nullptr;
        case Token::FieldRef:
            n->kind = ExprNode::Field;
            n->a = m_tok.text;
            n->b = m_tok.text2;
            return advance() ? n : nullptr;
        case Token::LParen: {
            if (!advance())
                return nullptr;
            // Brackets start again at the loosest level and get no node of their own; the inner
            // tree itself is returned.
            NodePtr inner = parseOr(depth + 1);
            if (!inner)
                return nullptr;
            if (m_tok.kind != Token::RParen) {
                m_error = QStringLiteral("An Stelle %1 fehlt \")\".").arg(m_tok.pos + 1);
                return nullptr;
            }
            return advance() ? inner : nullptr;
        }
        case Token::Name: {
            // The reserved words are tested before variables, so a variable named true, iif or or
            // cannot be reached from an expression.
            if (isWord("true") || isWord("false")) {
                n->kind = ExprNode::Literal;
                n->value = isWord("true");
                return advance() ? n : nullptr;
            }
            if (isWord("iif"))
                return parseIif(depth);
            // An operator word where a value is due, as in "a and or b", leads to the error below.
            if (isWord("and") || isWord("or") || isWord("not"))
                break;
            n->kind = ExprNode::Variable;
            n->a = m_tok.text;
            return advance() ? n : nullptr;
        }
        default:
            break;
        }
        if (m_error.isEmpty())
            m_error = m_tok.kind == Token::End
                ? QStringLiteral("Der Ausdruck endet unerwartet.")
                : QStringLiteral("Unerwartetes \"%1\" an Stelle %2.").arg(tokenText()).arg(m_tok.pos + 1);
        return nullptr;
    }

    NodePtr parseIif(int depth)
    {
        // Kept for the messages, because m_tok has moved on by the time they are written.
        const int pos = m_tok.pos;
        if (!advance())
            return nullptr;
        if (m_tok.kind != Token::LParen) {
            m_error = QStringLiteral("Nach IIF fehlt \"(\" (Stelle %1).").arg(pos + 1);
            return nullptr;
        }
        std::vector<NodePtr> args;
        // The first advance steps over the opening bracket, later ones over a comma. Arguments are
        // read without a limit and counted at the end, so two or four of them give the message
        // that names the three needed.
        do {
            if (!advance())
                return nullptr;
            NodePtr a = parseOr(depth + 1);
            if (!a)
                return nullptr;
            args.push_back(a);
        } while (m_tok.kind == Token::Comma);
        if (m_tok.kind != Token::RParen || args.size() != 3) {
            m_error = QStringLiteral("IIF an Stelle %1 braucht drei Angaben: IIF(Bedingung, dann, sonst).").arg(pos + 1);
            return nullptr;
        }
        if (!advance())
            return nullptr;
        return make(ExprNode::Iif, {}, std::move(args));
    }

    Lexer m_lexer;
    Token m_tok;
    QString m_error;
};

// Bool counts as a number, so True + 1 gives 2 and True = 1 holds.
bool isNumberType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Reads text with a decimal point first and in the German form second: "1.5" and "1,5" both give
// 1.5 and "1.234,5" gives 1234.5, but "1.234" gives 1.234 because the first attempt succeeds. Null
// is 0 and counts as success. Text that is no number returns false with 0 in out; the arithmetic
// in eval ignores the return value and relies on that 0.
bool asNumber(const QVariant &v, double &out)
{
    if (isNumberType(v)) {
        out = v.toDouble();
        return true;
    }
    if (!v.isValid() || v.isNull()) {
        out = 0;
        return true;
    }
    bool ok = false;
    const QString s = v.toString().trimmed();
    out = s.toDouble(&ok);
    if (!ok)
        out = QLocale(QLocale::German).toDouble(s, &ok);
    return ok;
}

QString plain(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? displayText(v) : QString();
}

// Compares as numbers only if at least one side has a number type and both can be read as numbers:
// 10 is greater than '9', but '10' is less than '9' because two texts compare as text. Null equals
// 0 and also equals ''. The text comparison is case-sensitive.
int compareValues(const QVariant &l, const QVariant &r)
{
    double a = 0, b = 0;
    if ((isNumberType(l) || isNumberType(r)) && asNumber(l, a) && asNumber(r, b))
        return a < b ? -1 : (a > b ? 1 : 0);
    return QString::compare(plain(l), plain(r));
}

// An error does not stop the walk: the failing node returns an invalid value, its parents go on,
// and evaluate() drops the result if error holds text at the end. depth starts at 0 with the root,
// so a tree of the greatest height the parser allows stays within the limit here.
QVariant eval(const ExprNode &n, ExprContext &ctx, QString &error, int depth)
{
    if (depth > kMaxExpressionHeight) {
        error = QStringLiteral("Der Ausdruck ist zu tief verschachtelt.");
        return {};
    }
    switch (n.kind) {
    case ExprNode::Literal:
        return n.value;
    case ExprNode::Field: {
        QVariant v;
        if (!ctx.field(n.a, n.b, v, error))
            return {};
        return v;
    }
    case ExprNode::Variable: {
        QVariant v;
        if (!ctx.variable(n.a, v, error))
            return {};
        return v;
    }
    case ExprNode::Not:
        return !toBool(eval(*n.args[0], ctx, error, depth + 1));
    case ExprNode::Negate: {
        double d = 0;
        asNumber(eval(*n.args[0], ctx, error, depth + 1), d);
        return -d;
    }
    // Only the chosen branch is evaluated, so IIF(n = 0, 0, 10 / n) does not divide by zero.
    case ExprNode::Iif: {
        const bool c = toBool(eval(*n.args[0], ctx, error, depth + 1));
        return eval(*n.args[c ? 1 : 2], ctx, error, depth + 1);
    }
    case ExprNode::Binary:
        break;
    }
    const QString &op = n.a;
    const QVariant l = eval(*n.args[0], ctx, error, depth + 1);
    // The right side is evaluated only if the left one leaves the result open, so its errors do
    // not arise when it is skipped.
    if (op == QLatin1String("and") && !toBool(l))
        return false;
    if (op == QLatin1String("or") && toBool(l))
        return true;
    const QVariant r = eval(*n.args[1], ctx, error, depth + 1);
    if (op == QLatin1String("and") || op == QLatin1String("or"))
        return toBool(r);
    if (op == QLatin1String("="))
        return compareValues(l, r) == 0;
    if (op == QLatin1String("<>"))
        return compareValues(l, r) != 0;
    if (op == QLatin1String("<"))
        return compareValues(l, r) < 0;
    if (op == QLatin1String(">"))
        return compareValues(l, r) > 0;
    if (op == QLatin1String("<="))
        return compareValues(l, r) <= 0;
    if (op == QLatin1String(">="))
        return compareValues(l, r) >= 0;
    // Adds only when both sides have a number type: 1 + 2 is 3, but '1' + 2 is the text 12. A null
    // side joins as empty text.
    if (op == QLatin1String("+") && !(isNumberType(l) && isNumberType(r)))
        return plain(l) + plain(r);
    double a = 0, b = 0;
    // From here on text is computed with as well: '3' * 2 is 6, and a text that is no number
    // counts as 0.
    asNumber(l, a);
    asNumber(r, b);
    if (op == QLatin1String("+"))
        return a + b;
    if (op == QLatin1String("-"))
        return a - b;
    if (op == QLatin1String("*"))
        return a * b;
    // Division is the only operator left at this point. A null divisor or one that is no number
    // has become 0 and ends here too.
    if (b == 0) {
        error = QStringLiteral("Division durch null.");
        return {};
    }
    return a / b;
}

// Goes into both branches of an IIF and both sides of and/or, so it also lists names that a given
// evaluation would skip. Fields can appear repeatedly; variables are listed once per spelling,
// since contains() minds the case.
void collectNode(const ExprNode &n, QList<FieldRef> &fields, QStringList &vars)
{
    if (n.kind == ExprNode::Field)
        fields.append({n.a, n.b});
    else if (n.kind == ExprNode::Variable && !vars.contains(n.a))
        vars.append(n.a);
    for (const auto &a : n.args)
        collectNode(*a, fields, vars);
}

} // namespace

// Empty text fails as well, because parsePrimary meets the end at once. A successful result
// therefore has a root and is not null.
Result<Expression> Expression::parse(const QString &text)
{
    Parser p(text);
    QString error;
    NodePtr root = p.parseAll(error);
    if (!root)
        return Result<Expression>::failure(error.isEmpty() ? QStringLiteral("Leerer Ausdruck.") : error);
    Expression e;
    e.m_root = std::move(root);
    e.m_source = text;
    return e;
}

QVariant Expression::evaluate(ExprContext &context, QString *error) const
{
    // Leaves error as the caller had it. With a tree, error is overwritten, and emptied on
    // success.
    if (!m_root)
        return {};
    QString e;
    QVariant v = eval(*m_root, context, e, 0);
    if (error)
        *error = e;
    return e.isEmpty() ? v : QVariant();
}

void Expression::collect(QList<FieldRef> &fields, QStringList &variables) const
{
    if (m_root)
        collectNode(*m_root, fields, variables);
}

// Blank text, "0" and "false" in either case are false. Other text is true, including "0.0" and
// "Nein", because text is not converted to a number here.
bool toBool(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return false;
    if (isNumberType(v))
        return v.toDouble() != 0;
    const QString s = v.toString().trimmed();
    return !(s.isEmpty() || s == QLatin1String("0") || s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

QString displayText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("Ja") : QStringLiteral("Nein");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Whole values print as plain digits, 1234.0 as "1234"; others get a decimal comma, 2.5 as
        // "2,5". The bound keeps the cast well inside the range of qint64.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QLocale(QLocale::German).toString(d, 'g', 12);
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    case QMetaType::QString: {
        const QString s = v.toString();
        // Dates are stored as ISO text; a report shows them the German way.
        if (s.size() == 10 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-')) {
            // The shape alone is not enough: "2024-03-05" becomes "05.03.2024", while "2024-13-45"
            // is no valid date and is shown unchanged.
            const QDate d = QDate::fromString(s, Qt::ISODate);
            if (d.isValid())
                return d.toString(QStringLiteral("dd.MM.yyyy"));
        }
        // Needs the full form with seconds, which are then dropped: "2024-03-05T14:30:00" becomes
        // "05.03.2024 14:30".
        if (s.size() == 19 && s[4] == QLatin1Char('-') && s[10] == QLatin1Char('T')) {
            const QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
            if (dt.isValid())
                return dt.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
        }
        return s;
    }
    default:
        return v.toString();
    }
}

// Lexer::quotedText reads the result back as the same text, so a quote inside a value does not end
// the literal early.
QString quoted(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// "Seite [Page#] von [TotalPages#]" gives four parts: "Seite ", an expression, " von " and another
// expression. A "]" outside brackets is ordinary text.
Result<QList<TextPart>> parseTextTemplate(const QString &text)
{
    QList<TextPart> parts;
    QString literal;
    int i = 0;
    while (i < text.size()) {
        if (text[i] != QLatin1Char('[')) {
            literal += text[i++];
            continue;
        }
        // Find the matching ']' outside quotes; brackets may nest.
        int depth = 0;
        int j = i;
        // Holds the quote character that is open, or null. Brackets inside quotes are not counted,
        // so ['a]b'] ends at the last bracket. A doubled quote closes and reopens at once, which
        // leaves the state right.
        QChar quote;
        for (; j < text.size(); ++j) {
            const QChar c = text[j];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
            } else if (c == QLatin1Char('[')) {
                ++depth;
            } else if (c == QLatin1Char(']') && --depth == 0) {
                break;
            }
        }
        // The scan ran off the end, through a missing bracket or a quote that was not closed
        // inside it.
        if (j >= text.size())
            return Result<QList<TextPart>>::failure(
                QStringLiteral("Die Klammer \"[\" an Stelle %1 des Textes wird nicht geschlossen.").arg(i + 1));
        const QString inner = text.mid(i + 1, j - i - 1);
        auto expr = Expression::parse(inner);
        if (!expr)
            return Result<QList<TextPart>>::failure(
                QStringLiteral("Ausdruck \"[%1]\": %2").arg(inner, expr.error()));
        // The literal collected so far goes in before the expression, which keeps the parts in
        // text order; empty literals are left out.
        if (!literal.isEmpty())
            parts.append({literal, {}});
        literal.clear();
        parts.append({{}, expr.value()});
        i = j + 1;
    }
    if (!literal.isEmpty())
        parts.append({literal, {}});
    return parts;
}

} // namespace vm::report
