// The build's check of the sources' order and names, run before any library is built:
//
// - An include never climbs: an area includes only itself and the areas built before it (core
//   only core), and a room of an area only itself and the rooms beneath it. The files at an
//   area's top (its window registry, its shared front) may include every room of it. Every area
//   shares the src include folder, so the compiler itself would find any header; this check is
//   what keeps the order. A header named by a path relative to the including file counts where
//   it lies. A room reaches no room above it through a header at its area's top either.
// - A type is defined once in its namespace: two classes, structs, unions or enums of one name
//   in one namespace, in two files, are one type to the linker, which keeps one file's inline
//   code (a vector's growth, a destructor) for both, whatever their layouts. Types in an
//   anonymous namespace, inside a class or inside a function are their file's or owner's own.
// - An inline (or constexpr) function is defined once in its namespace, for the same reason: two
//   files defining one name with one list of parameter types give the linker one function, and
//   every caller gets one file's body.
// - An SQL statement names an owned fact's tables only in its owner's files (the owners file:
//   see "Owned facts" below), so that every other reader and writer asks the owner.
// - An area's code lives in the namespace named after its folder (q::<area>, a room's nested
//   inside it; core, the kit and the program in q), a header opens no namespace to its
//   includers with a using-directive, and no file opens another area's: a call into another
//   area names it.
//
// quillon_source_check <src folder> <order file> <owners file> [--owned-facts-in=<folder>...]
//                      [<file>=<path under src>...]
// The order file has one line per area in build order: "<area> <room beneath> ... <room on top>".
// Each --owned-facts-in folder (the tests) is checked for the owned facts alone, and for their
// writes only: its files own no fact, so none of its SQL may write an owned table or a guarded
// column, though it may read them to look at what an owner stored. A write that stands for a
// state no rule makes is named in the owners file (`stands`). --owned-facts-file=<file>=<path>
// checks one more file so, as if it lay at <path> (its folder's name first: tests/...), and
// --owners=<file> reads further owners lines (the probes' own `stands`). Each further argument
// adds a file, read from <file>, as if it lay at <path under src> (the probes that prove the
// check refuses). Prints every fault and exits with 1 when there is one.
//
// Standard C++ only: it is built and run before any library of the program.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct SourceFile
{
    std::string path; // under src, with '/'
    std::string text;
};

struct Include
{
    std::string name;
    int line = 0;
};

struct Definition
{
    std::string qualified; // namespace::Name
    std::string kind;      // class, struct, union, enum
    std::string path;
    int line = 0;
};

struct Token
{
    enum Kind { Word, Text, Punct } kind = Punct;
    std::string text;
    int line = 0;
    std::string literal; // a string literal's content, escapes as written
};

bool wordChar(unsigned char c)
{
    return std::isalnum(c) || c == '_' || c >= 0x80; // identifiers may be Chinese (UTF-8)
}

// Splits a file into words, literals and punctuation, leaving out comments and preprocessor
// lines; the #include lines are collected on the way.
class Lexer
{
public:
    explicit Lexer(const std::string& s) : s_(s) {}

    void run(std::vector<Token>& tokens, std::vector<Include>& includes)
    {
        bool lineStart = true;
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == '\n') {
                ++line_;
                ++i_;
                lineStart = true;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++i_;
                continue;
            }
            if (c == '/' && at(1) == '/') {
                skipLine();
                continue;
            }
            if (c == '/' && at(1) == '*') {
                skipBlockComment();
                continue;
            }
            if (c == '#' && lineStart) {
                directive(includes);
                continue;
            }
            lineStart = false;
            if (std::string raw; rawStringStart(raw)) {
                tokens.push_back({Token::Text, "\"\"", line_, std::move(raw)});
                continue;
            }
            if (c == '"' || c == '\'') {
                const int line = line_;
                const size_t from = i_ + 1;
                quoted(c);
                const size_t end = std::min(i_, s_.size() + 1) - 1; // the closing quote
                tokens.push_back({Token::Text, "\"\"", line,
                                  c == '"' && end > from ? s_.substr(from, end - from) : std::string()});
                continue;
            }
            if (std::isdigit(static_cast<unsigned char>(c)) ||
                (c == '.' && std::isdigit(static_cast<unsigned char>(at(1))))) {
                number();
                tokens.push_back({Token::Text, "0", line_, {}});
                continue;
            }
            if (wordChar(static_cast<unsigned char>(c))) {
                const size_t from = i_;
                while (i_ < s_.size() && wordChar(static_cast<unsigned char>(s_[i_])))
                    ++i_;
                tokens.push_back({Token::Word, s_.substr(from, i_ - from), line_, {}});
                continue;
            }
            if (c == ':' && at(1) == ':') {
                tokens.push_back({Token::Punct, "::", line_, {}});
                i_ += 2;
                continue;
            }
            tokens.push_back({Token::Punct, std::string(1, c), line_, {}});
            ++i_;
        }
    }

private:
    char at(size_t ahead) const { return i_ + ahead < s_.size() ? s_[i_ + ahead] : '\0'; }

    void skipLine()
    {
        while (i_ < s_.size() && s_[i_] != '\n')
            ++i_;
    }

    void skipBlockComment()
    {
        i_ += 2;
        while (i_ < s_.size() && !(s_[i_] == '*' && at(1) == '/')) {
            if (s_[i_] == '\n')
                ++line_;
            ++i_;
        }
        i_ += 2;
    }

    // A preprocessor line with its continuations; an include's name is kept.
    void directive(std::vector<Include>& includes)
    {
        const int line = line_;
        std::string text;
        while (i_ < s_.size() && s_[i_] != '\n') {
            if (s_[i_] == '\\' && (at(1) == '\n' || (at(1) == '\r' && at(2) == '\n'))) {
                i_ += at(1) == '\n' ? 2 : 3;
                ++line_;
                continue;
            }
            if (s_[i_] == '/' && at(1) == '*') {
                skipBlockComment();
                continue;
            }
            if (s_[i_] == '/' && at(1) == '/') {
                skipLine();
                break;
            }
            text += s_[i_++];
        }
        size_t p = text.find_first_not_of(" \t#");
        if (p == std::string::npos || text.compare(p, 7, "include") != 0)
            return;
        p = text.find_first_of("\"<", p + 7);
        if (p == std::string::npos)
            return;
        const size_t end = text.find(text[p] == '"' ? '"' : '>', p + 1);
        if (end != std::string::npos)
            includes.push_back({text.substr(p + 1, end - p - 1), line});
    }

    bool rawStringStart(std::string& content)
    {
        size_t p = i_;
        for (const char* prefix : {"u8R\"", "uR\"", "UR\"", "LR\"", "R\""}) {
            const std::string pre(prefix);
            if (s_.compare(p, pre.size(), pre) == 0 &&
                (p == 0 || !wordChar(static_cast<unsigned char>(s_[p - 1])))) {
                p += pre.size();
                const size_t open = s_.find('(', p);
                if (open == std::string::npos)
                    return false;
                const std::string close = ")" + s_.substr(p, open - p) + "\"";
                const size_t end = s_.find(close, open);
                const size_t stop = end == std::string::npos ? s_.size() : end + close.size();
                content = s_.substr(open + 1, (end == std::string::npos ? s_.size() : end) - open - 1);
                line_ += static_cast<int>(std::count(s_.begin() + static_cast<long>(i_),
                                                     s_.begin() + static_cast<long>(stop), '\n'));
                i_ = stop;
                return true;
            }
        }
        return false;
    }

    void quoted(char quote)
    {
        ++i_;
        while (i_ < s_.size() && s_[i_] != quote && s_[i_] != '\n') {
            if (s_[i_] == '\\')
                ++i_;
            ++i_;
        }
        ++i_;
    }

    // A number, with digit separators (1'000) and exponents.
    void number()
    {
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if ((c == '+' || c == '-') && i_ > 0 && std::strchr("eEpP", s_[i_ - 1])) {
                ++i_;
                continue;
            }
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' ||
                  (c == '\'' && std::isxdigit(static_cast<unsigned char>(at(1))))))
                break;
            ++i_;
        }
    }

    const std::string& s_;
    size_t i_ = 0;
    int line_ = 1;
};

// Follows the braces of a file and collects the types it defines at namespace scope.
class Definitions
{
public:
    Definitions(const std::vector<Token>& t, const std::string& path) : t_(t), path_(path) {}

    // False when the braces do not pair up (the file cannot be read this way). The inline
    // functions defined at namespace scope go to `functions`, keyed by name and parameter types.
    bool run(std::vector<Definition>& out, std::vector<Definition>& functions)
    {
        for (size_t i = 0; i < t_.size(); ++i) {
            const Token& k = t_[i];
            if ((is(i, "inline") || is(i, "constexpr")) && !is(i + 1, "namespace") && atNamespaceScope())
                functionHead(i, functions);
            if (is(i, "namespace") && !(i > 0 && is(i - 1, "using"))) {
                i = openNamespace(i);
                continue;
            }
            if (is(i, "{")) {
                const bool linkage = i >= 2 && is(i - 2, "extern") && t_[i - 1].kind == Token::Text;
                scopes_.push_back(linkage ? Scope{Scope::Linkage, {}} : Scope{Scope::Other, {}});
                continue;
            }
            if (is(i, "}")) {
                if (scopes_.empty())
                    return false;
                scopes_.pop_back();
                continue;
            }
            if (k.kind == Token::Word &&
                (k.text == "class" || k.text == "struct" || k.text == "union" || k.text == "enum") &&
                atNamespaceScope())
                typeHead(i, out);
        }
        return scopes_.empty();
    }

private:
    struct Scope
    {
        enum Kind { Named, Anonymous, Linkage, Other } kind;
        std::string name;
    };

    bool is(size_t i, const char* text) const { return i < t_.size() && t_[i].text == text; }

    size_t openNamespace(size_t i)
    {
        std::string name;
        size_t j = i + 1;
        for (; j < t_.size(); ++j) {
            if (is(j, "{")) {
                scopes_.push_back(name.empty() ? Scope{Scope::Anonymous, {}} : Scope{Scope::Named, name});
                return j;
            }
            if (is(j, ";") || is(j, "="))
                return j; // an alias or a declaration
            if (t_[j].kind == Token::Word && t_[j].text != "inline")
                name += t_[j].text;
            else if (is(j, "::"))
                name += "::";
            else if (is(j, "[")) // an attribute
                while (j < t_.size() && !is(j, "]"))
                    ++j;
        }
        return j;
    }

    bool atNamespaceScope() const
    {
        return std::all_of(scopes_.begin(), scopes_.end(),
                           [](const Scope& s) { return s.kind == Scope::Named || s.kind == Scope::Linkage; });
    }

    std::string namespaceName() const
    {
        std::string name;
        for (const Scope& s : scopes_)
            if (s.kind == Scope::Named)
                name += s.name + "::";
        return name;
    }

    // `class|struct|union|enum [class|struct] [attributes] [MACRO] Name [final] [: bases] {`
    void typeHead(size_t i, std::vector<Definition>& out)
    {
        const std::string kind = t_[i].text;
        size_t j = i + 1;
        if (kind == "enum" && (is(j, "class") || is(j, "struct")))
            ++j;
        for (;;) {
            if (is(j, "[") && is(j + 1, "[")) {
                while (j < t_.size() && !(is(j, "]") && is(j + 1, "]")))
                    ++j;
                j += 2;
            } else if (is(j, "alignas") && is(j + 1, "(")) {
                j = past(j + 1, "(", ")");
            } else {
                break;
            }
        }
        if (j >= t_.size() || t_[j].kind != Token::Word)
            return; // unnamed
        // An export macro (capitals) before the name.
        if (j + 1 < t_.size() && t_[j + 1].kind == Token::Word && t_[j + 1].text != "final" &&
            std::all_of(t_[j].text.begin(), t_[j].text.end(), [](char c) {
                return std::isupper(static_cast<unsigned char>(c)) ||
                       std::isdigit(static_cast<unsigned char>(c)) || c == '_';
            }))
            ++j;
        const Token& name = t_[j];
        size_t k = j + 1;
        if (is(k, "::") || is(k, "<"))
            return; // a nested class defined outside its class, or a specialization
        if (is(k, "final"))
            ++k;
        if (is(k, ":")) {
            int depth = 0;
            for (; k < t_.size(); ++k) {
                if (is(k, "(") || is(k, "<"))
                    ++depth;
                else if (is(k, ")") || is(k, ">"))
                    --depth;
                else if (depth <= 0 && (is(k, "{") || is(k, ";")))
                    break;
            }
        }
        if (is(k, "{"))
            out.push_back({namespaceName() + name.text, kind, path_, name.line});
    }

    // `inline|constexpr ... [Scope::]name(parameters) [qualifiers] {`: a function its file's
    // includers each compile, which the linker keeps once. Static ones are each file's own.
    void functionHead(size_t i, std::vector<Definition>& out)
    {
        for (size_t b = i; b-- > 0 && !is(b, ";") && !is(b, "{") && !is(b, "}");)
            if (is(b, "static"))
                return;
        size_t j = i + 1;
        int angle = 0;
        for (; j < t_.size(); ++j) {
            if (is(j, "operator") || is(j, "=") || is(j, ";") || is(j, "{") || is(j, "}"))
                return;
            if (is(j, "<"))
                ++angle;
            else if (is(j, ">"))
                --angle;
            else if (is(j, "(") && angle <= 0)
                break;
        }
        if (j >= t_.size() || t_[j - 1].kind != Token::Word)
            return;
        std::string name = t_[j - 1].text;
        for (size_t n = j - 1; n >= 2 && is(n - 1, "::") && t_[n - 2].kind == Token::Word; n -= 2)
            name = t_[n - 2].text + "::" + name;
        const size_t close = past(j, "(", ")");
        // The parameters' types: each parameter without its default and its name.
        std::string types;
        std::vector<std::string> parameter;
        const auto endParameter = [&] {
            if (parameter.size() >= 2 && wordChar(static_cast<unsigned char>(parameter.back()[0])) &&
                parameter[parameter.size() - 2] != "::")
                parameter.pop_back();
            for (const std::string& w : parameter)
                types += w + ' ';
            types += ',';
            parameter.clear();
        };
        int depth = 0;
        bool defaultValue = false;
        for (size_t p = j + 1; p + 1 < close; ++p) {
            if (is(p, "(") || is(p, "<") || is(p, "[") || is(p, "{"))
                ++depth;
            else if (is(p, ")") || is(p, ">") || is(p, "]") || is(p, "}"))
                --depth;
            if (depth == 0 && is(p, ",")) {
                endParameter();
                defaultValue = false;
                continue;
            }
            if (depth == 0 && is(p, "="))
                defaultValue = true;
            if (!defaultValue)
                parameter.push_back(t_[p].text);
        }
        if (!parameter.empty())
            endParameter();
        // What follows the parameters up to the body: qualifiers, noexcept(...), -> type.
        for (size_t k = close; k < t_.size(); ++k) {
            if (is(k, "(")) {
                k = past(k, "(", ")") - 1;
                continue;
            }
            if (is(k, ";") || is(k, "="))
                return; // a declaration, defaulted or deleted
            if (is(k, "{")) {
                out.push_back({namespaceName() + name + "(" + types + ")", "inline function", path_, t_[j - 1].line});
                return;
            }
        }
    }

    size_t past(size_t j, const char* open, const char* close) const
    {
        int depth = 0;
        for (; j < t_.size(); ++j) {
            if (is(j, open))
                ++depth;
            else if (is(j, close) && --depth == 0)
                return j + 1;
        }
        return j;
    }

    const std::vector<Token>& t_;
    const std::string& path_;
    std::vector<Scope> scopes_;
};

// --- Owned facts --------------------------------------------------------------------------------
//
// The owners file lists each fact that one owner answers for, the tables (and the columns of a
// table that holds more than the fact) that keep it, and the files allowed to name them in SQL:
//
//   fact   <what it is, in words>
//   table  <table>                 every statement that names the table
//   write  <table> <column>        a statement that writes the column (an INSERT into the table,
//                                  an UPDATE of it that sets the column; a column list built at
//                                  run time counts as every guarded column, unless a `list`
//                                  function made it)
//   list   <table> <function>      a column list of the table that this function made (the
//                                  argument of .arg that fills its %N is a call of it) holds no
//                                  guarded column: the function refuses them at run time
//   lookup <table> <column>        a statement on the table that finds its rows by the column
//                                  (the column compared with =, IN or LIKE after WHERE or ON)
//   owner  <path under src>        a file allowed to write such statements
//   stands <path> <name>           in a checked folder's file (tests/...), the writes of owned
//                                  facts in the test of that name (TEST, TEST_F, TEST_P) or the
//                                  function of that name (a fixture's helper) pass: they stand
//                                  for a state no rule makes (an older database, rows a foreign
//                                  writer left). A stands line that matches no write is a fault
//                                  itself, so that the list cannot outlive its tests.
//
// A statement is the text of the string literals of one C++ statement (up to ';', '{' or '}'),
// taken as SQL when it holds an SQL verb; a table or column counts where it stands as a whole
// name, so 员工档案Temp is not 员工档案 and a message naming a window is no statement.

struct Column
{
    std::string table, column;
};

struct OwnedFact
{
    std::string name;
    std::vector<std::string> tables;
    std::vector<Column> writes, lookups, reads;
    std::vector<Column> lists; // table, and the function that makes its column lists
    std::set<std::string> owners;
};

// A test write named in the owners file (see `stands` above).
struct Stand
{
    std::string path, name; // path with its folder's name first (tests/...)
    std::string place;      // the owners file and line, for a fault
    bool matched = false;
};

bool readOwners(const std::string& file, std::vector<OwnedFact>& facts, std::vector<Stand>& stands,
                std::string& fault)
{
    std::ifstream in(file);
    if (!in) {
        fault = "cannot read the owners of facts from " + file;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (const size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string key;
        if (!(words >> key))
            continue;
        std::string rest;
        std::getline(words >> std::ws, rest);
        while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back())))
            rest.pop_back();
        if (key == "fact") {
            facts.push_back({rest, {}, {}, {}, {}, {}});
            continue;
        }
        if (key == "stands") {
            std::istringstream parts(rest);
            std::string path, name, more;
            if (!(parts >> path >> name) || (parts >> more)) {
                fault = file + ":" + std::to_string(number) +
                        ": a stands line is \"stands <file> <test or function>\"";
                return false;
            }
            stands.push_back(
                {path, name,
                 "cmake/check/" + fs::path(file).filename().string() + ":" + std::to_string(number)});
            continue;
        }
        if (facts.empty()) {
            fault = file + ":" + std::to_string(number) + ": a " + key + " line before the first fact";
            return false;
        }
        OwnedFact& f = facts.back();
        std::istringstream parts(rest);
        std::string a, b;
        parts >> a >> b;
        if (key == "table" && !a.empty())
            f.tables.push_back(a);
        else if ((key == "write" || key == "lookup" || key == "read" || key == "list") && !b.empty())
            (key == "write"    ? f.writes
             : key == "lookup" ? f.lookups
             : key == "read"   ? f.reads
                               : f.lists)
                .push_back({a, b});
        else if (key == "owner" && !a.empty())
            f.owners.insert(a);
        else {
            fault = file + ":" + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
    }
    return true;
}

// Where `word` stands as a whole name in `text` from `from` on; npos when nowhere.
size_t findName(const std::string& text, const std::string& word, size_t from = 0)
{
    for (size_t at = text.find(word, from); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool before = at > 0 && wordChar(static_cast<unsigned char>(text[at - 1]));
        const size_t end = at + word.size();
        const bool after = end < text.size() && wordChar(static_cast<unsigned char>(text[end]));
        if (!before && !after)
            return at;
    }
    return std::string::npos;
}

// An SQL statement's text with its ASCII letters in capitals, for finding its keywords.
class Statement
{
public:
    // calls: for each argument of the statement's .arg calls in order, the function it calls
    // (empty when it is no call).
    Statement(std::string text, int line, std::vector<std::string> calls = {}, size_t token = 0)
        : text_(std::move(text)), line_(line), token_(token), calls_(std::move(calls))
    {
        upper_ = text_;
        for (char& c : upper_)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
    }

    int line() const { return line_; }
    // The token at which the statement's first text stands.
    size_t token() const { return token_; }

    bool isSql() const
    {
        for (const char* verb : {"SELECT", "INSERT", "UPDATE", "DELETE", "FROM", "JOIN", "INTO"})
            if (findName(upper_, verb) != std::string::npos)
                return true;
        return false;
    }

    bool names(const std::string& table) const { return findName(text_, table) != std::string::npos; }

    // Whether the statement writes `c` (see the owners file's `write`); `lists` are the functions
    // whose column lists hold no guarded column.
    bool writes(const Column& c, const std::set<std::string>& lists) const
    {
        for (size_t at = findName(upper_, "INSERT"); at != std::string::npos; at = findName(upper_, "INSERT", at + 1)) {
            const size_t into = findName(upper_, "INTO", at);
            const size_t table = into == std::string::npos ? into : findName(text_, c.table, into);
            if (table != std::string::npos && onlyBlanks(into + 4, table)) {
                const size_t from = table + c.table.size();
                const size_t stop = findName(upper_, "INSERT", from);
                // The written columns are those of the list after the table; without one, all.
                size_t open = from;
                while (open < stop &&
                       (std::isspace(static_cast<unsigned char>(text_[open])) || text_[open] == '"'))
                    ++open;
                const size_t close = open < stop && text_[open] == '(' ? text_.find(')', open) : stop;
                if (runTimeList(from, std::min(close, stop), lists) || findName(text_, c.column, from) < stop)
                    return true;
            }
        }
        for (size_t at = findName(upper_, "UPDATE"); at != std::string::npos; at = findName(upper_, "UPDATE", at + 1)) {
            const size_t table = findName(text_, c.table, at);
            if (table == std::string::npos || !onlyBlanks(at + 6, table))
                continue;
            const size_t set = findName(upper_, "SET", table);
            if (set == std::string::npos)
                continue;
            const size_t stop = std::min(findName(upper_, "WHERE", set), findName(upper_, "FROM", set));
            if (runTimeList(set, stop, lists) || findName(text_, c.column, set) < stop)
                return true;
        }
        return false;
    }

    // Whether the statement writes rows of `table`: inserts into it, updates it or deletes from it.
    bool writesTable(const std::string& table) const
    {
        const auto after = [&](const char* verb, const char* then) {
            for (size_t at = findName(upper_, verb); at != std::string::npos;
                 at = findName(upper_, verb, at + 1)) {
                size_t p = at + std::strlen(verb);
                if (then) {
                    const size_t word = findName(upper_, then, p);
                    if (word == std::string::npos || !onlyBlanks(p, word))
                        continue;
                    p = word + std::strlen(then);
                }
                const size_t name = findName(text_, table, p);
                if (name != std::string::npos && onlyBlanks(p, name))
                    return true;
            }
            return false;
        };
        // INSERT OR REPLACE INTO, INSERT INTO: the table follows the INTO after the verb.
        for (size_t at = findName(upper_, "INSERT"); at != std::string::npos;
             at = findName(upper_, "INSERT", at + 1)) {
            const size_t into = findName(upper_, "INTO", at);
            const size_t name = into == std::string::npos ? into : findName(text_, table, into);
            if (name != std::string::npos && onlyBlanks(into + 4, name))
                return true;
        }
        return after("UPDATE", nullptr) || after("DELETE", "FROM");
    }

    // Whether the statement finds rows of `c.table` by `c.column` (see the owners file's `lookup`).
    bool looksUp(const Column& c) const
    {
        if (!names(c.table))
            return false;
        size_t condition = std::min(findName(upper_, "WHERE"), findName(upper_, "ON"));
        if (condition == std::string::npos)
            return false;
        for (size_t at = findName(text_, c.column, condition); at != std::string::npos;
             at = findName(text_, c.column, at + 1)) {
            size_t next = at + c.column.size();
            while (next < text_.size() && std::isspace(static_cast<unsigned char>(text_[next])))
                ++next;
            if ((text_.compare(next, 1, "=") == 0 && text_.compare(next, 2, "==") != 0) ||
                findName(upper_, "IN", next) == next || findName(upper_, "LIKE", next) == next)
                return true;
        }
        return false;
    }

    // Whether the statement reads `c` at all (see the owners file's `read`): it names the column
    // through the table or one of its aliases, or bare where the table is the one table the
    // statement takes rows from.
    bool reads(const Column& c) const
    {
        if (!names(c.table))
            return false;
        std::set<std::string> qualifiers{c.table};
        for (size_t at = findName(text_, c.table); at != std::string::npos;
             at = findName(text_, c.table, at + 1)) {
            size_t p = at + c.table.size();
            std::string alias = wordAt(p);
            if (upperOf(alias) == "AS")
                alias = wordAt(p);
            if (!alias.empty() && !keyword(upperOf(alias)))
                qualifiers.insert(alias);
        }
        int tables = 0;
        for (const char* from : {"FROM", "JOIN", "UPDATE", "INTO"})
            for (size_t at = findName(upper_, from); at != std::string::npos;
                 at = findName(upper_, from, at + 1))
                ++tables;
        for (size_t at = findName(text_, c.column); at != std::string::npos;
             at = findName(text_, c.column, at + 1)) {
            if (at == 0 || text_[at - 1] != '.') {
                if (tables == 1)
                    return true;
                continue;
            }
            size_t begin = at - 1;
            while (begin > 0 && wordChar(static_cast<unsigned char>(text_[begin - 1])))
                --begin;
            if (qualifiers.count(text_.substr(begin, at - 1 - begin)))
                return true;
        }
        return false;
    }

private:
    static std::string upperOf(std::string w)
    {
        for (char& ch : w)
            if (ch >= 'a' && ch <= 'z')
                ch = static_cast<char>(ch - 'a' + 'A');
        return w;
    }

    static bool keyword(const std::string& w)
    {
        static const std::set<std::string> words = {
            "WHERE",  "ON",     "JOIN",    "INNER", "LEFT",   "RIGHT",     "FULL",   "CROSS",  "OUTER",
            "SET",    "ORDER",  "GROUP",   "UNION", "AND",    "OR",        "LIMIT",  "USING",  "VALUES",
            "SELECT", "HAVING", "NATURAL", "FOR",   "EXCEPT", "INTERSECT", "WINDOW", "OFFSET", "RETURNING"};
        return words.count(w) > 0;
    }

    // The word at `p` after blanks and quotes, `p` moved past it; empty when none stands there.
    std::string wordAt(size_t& p) const
    {
        while (p < text_.size() && (std::isspace(static_cast<unsigned char>(text_[p])) || text_[p] == '"'))
            ++p;
        const size_t from = p;
        while (p < text_.size() && wordChar(static_cast<unsigned char>(text_[p])))
            ++p;
        return text_.substr(from, p - from);
    }

    // Whether text from `from` to `to` holds a part built at run time (a %) that none of `lists`
    // made. The arguments of a chain of .arg calls fill the %N in the order of their numbers; a
    // statement whose arguments and numbers do not pair up counts as built at run time.
    bool runTimeList(size_t from, size_t to, const std::set<std::string>& lists) const
    {
        std::set<int> numbers;
        for (size_t at = text_.find('%'); at != std::string::npos; at = text_.find('%', at + 1))
            if (at + 1 < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at + 1])))
                numbers.insert(std::atoi(text_.c_str() + at + 1));
        for (size_t at = text_.find('%', from); at < to && at != std::string::npos;
             at = text_.find('%', at + 1)) {
            if (at + 1 >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[at + 1])) ||
                numbers.size() != calls_.size())
                return true;
            const auto rank = std::distance(numbers.begin(), numbers.find(std::atoi(text_.c_str() + at + 1)));
            if (!lists.count(calls_[size_t(rank)]))
                return true;
        }
        return false;
    }

    bool onlyBlanks(size_t from, size_t to) const
    {
        for (size_t i = from; i < to; ++i)
            if (!std::isspace(static_cast<unsigned char>(text_[i])) && text_[i] != '"')
                return false;
        return true;
    }

    std::string text_, upper_;
    int line_;
    size_t token_;
    std::vector<std::string> calls_;
};

// For each argument of the .arg calls among tokens[from, to), in order, the function it calls:
// the word before its first '(' when the argument begins with a name (qualified or not) called.
// The arguments' own tokens are not searched for further .arg calls.
std::vector<std::string> argCalls(const std::vector<Token>& t, size_t from, size_t to)
{
    std::vector<std::string> out;
    for (size_t i = from; i + 2 < to; ++i) {
        if (!(t[i].kind == Token::Punct && t[i].text == "." && t[i + 1].kind == Token::Word &&
              t[i + 1].text == "arg" && t[i + 2].kind == Token::Punct && t[i + 2].text == "("))
            continue;
        size_t j = i + 3;
        int depth = 1;
        size_t start = j;
        const auto argument = [&](size_t a, size_t b) {
            size_t k = a;
            while (k + 1 < b && t[k].kind == Token::Word && t[k + 1].kind == Token::Punct &&
                   t[k + 1].text == "::")
                k += 2;
            out.push_back(k + 1 < b && t[k].kind == Token::Word && t[k + 1].kind == Token::Punct &&
                                  t[k + 1].text == "("
                              ? t[k].text
                              : std::string());
        };
        for (; j < to && depth > 0; ++j) {
            const Token& k = t[j];
            if (k.kind != Token::Punct)
                continue;
            if (k.text == "(" || k.text == "[" || k.text == "{")
                ++depth;
            else if (k.text == ")" || k.text == "]" || k.text == "}")
                --depth;
            if ((depth == 1 && k.text == ",") || depth == 0) {
                argument(start, j);
                start = j + 1;
            }
        }
        i = j - 1;
    }
    return out;
}

// A name that holds a text made of literals alone: a constant (`constexpr auto kTable =
// u"岗位员工new";`, `static const QString kTable = QStringLiteral("岗位员工new");`, `const char
// kTable[] = "…";`), a variable given a statement's text (`QString sql = QStringLiteral("SELECT …")`;
// one filled in by .arg calls is left out, its places being filled at run time) or a parameter's
// default text, and what is later added to the variable (`sql += …;`). A statement that uses the
// name holds its text, so that a table kept in a constant or a statement built in pieces is read
// as the statement it becomes. A text that is a statement of its own is checked where it is made,
// and only joined to the statements that add to it.
struct Constant
{
    std::string name, value;
    size_t at = 0;          // the token from which on the name holds the text
    size_t until = 0;       // the token that closes the block it is declared in
    bool nameScope = false; // declared at file or namespace scope (a header's, for its includers)
};

// Words that wrap a literal without changing its text.
bool wrapsText(const std::string& w)
{
    static const std::set<std::string> words = {"QStringLiteral",
                                                "QLatin1String",
                                                "QLatin1StringView",
                                                "QString",
                                                "QStringView",
                                                "QByteArray",
                                                "QByteArrayLiteral",
                                                "QByteArrayView",
                                                "QAnyStringView",
                                                "fromUtf8",
                                                "fromLatin1",
                                                "u",
                                                "u8",
                                                "U",
                                                "L",
                                                "_s",
                                                "_L1",
                                                "_ba"};
    return words.count(w) > 0;
}

bool isPunct(const Token& t, const char* text)
{
    return t.kind == Token::Punct && t.text == text;
}

// For each token, the index of the '{' of the innermost block it lies in (npos: none), and for
// each '{' its '}' and whether it opens a namespace.
struct Blocks
{
    std::vector<size_t> inside, close;
    std::vector<bool> isNamespace;

    explicit Blocks(const std::vector<Token>& t)
        : inside(t.size(), std::string::npos), close(t.size(), t.size()), isNamespace(t.size(), false)
    {
        std::vector<size_t> open;
        for (size_t i = 0; i < t.size(); ++i) {
            inside[i] = open.empty() ? std::string::npos : open.back();
            if (isPunct(t[i], "{")) {
                size_t j = i;
                while (j > 0 && (t[j - 1].kind == Token::Word || isPunct(t[j - 1], "::")) &&
                       t[j - 1].text != "namespace")
                    --j;
                isNamespace[i] = j > 0 && t[j - 1].text == "namespace";
                open.push_back(i);
            } else if (isPunct(t[i], "}") && !open.empty()) {
                close[open.back()] = i;
                open.pop_back();
            }
        }
    }

    // Where a name declared at token i stops being seen: the end of its block, or of the file
    // for a namespace's (seen again wherever the namespace is).
    size_t until(size_t i) const { return atNamespaceScope(i) ? close.size() : close[inside[i]]; }
    bool atNamespaceScope(size_t i) const { return inside[i] == std::string::npos || isNamespace[inside[i]]; }
};

// The names of a file that hold a text made of literals alone (see Constant).
std::vector<Constant> constantsOf(const std::vector<Token>& t)
{
    static const std::set<std::string> notTypes = {"return",    "case",     "else",     "throw",
                                                   "co_return", "co_yield", "delete",   "new",
                                                   "sizeof",    "goto",     "operator", "using"};
    const Blocks blocks(t);
    std::vector<Constant> out;
    for (size_t i = 1; i + 1 < t.size(); ++i) {
        if (t[i].kind != Token::Word || wrapsText(t[i].text))
            continue;
        const Token& before = t[i - 1];
        if (!((before.kind == Token::Word && !notTypes.count(before.text)) || isPunct(before, "*") ||
              isPunct(before, "&") || isPunct(before, ">")))
            continue;
        size_t j = i + 1;
        if (isPunct(t[j], "[")) {
            while (j < t.size() && !isPunct(t[j], "]"))
                ++j;
            ++j;
        }
        if (j >= t.size() || !(isPunct(t[j], "=") || isPunct(t[j], "{") || isPunct(t[j], "(")))
            continue;
        const bool assigned = isPunct(t[j], "=");
        int depth = assigned ? 0 : 1;
        std::string value;
        bool literal = true;
        size_t k = j + 1;
        for (; k < t.size() && literal; ++k) {
            const Token& x = t[k];
            if (isPunct(x, "(") || isPunct(x, "{")) {
                ++depth;
            } else if (isPunct(x, ")") || isPunct(x, "}")) {
                if (--depth < 0 || (depth == 0 && !assigned))
                    break;
            } else if (depth == 0 && (isPunct(x, ";") || isPunct(x, ","))) {
                break;
            } else if (x.kind == Token::Text && x.text != "0") {
                value += x.literal;
            } else if (!((x.kind == Token::Word && wrapsText(x.text)) || isPunct(x, "+") ||
                         isPunct(x, "::"))) {
                literal = false;
            }
        }
        if (literal && !value.empty())
            out.push_back({t[i].text, value, k, blocks.until(i), blocks.atNamespaceScope(i)});
    }
    return out;
}

// The texts a file's statements may name: its own constants and those declared at namespace
// scope in the headers it includes.
class Texts
{
public:
    Texts(std::vector<Constant> own, std::vector<const std::vector<Constant>*> included)
        : own_(std::move(own)), included_(std::move(included))
    {
    }

    // The text `name` holds at token `i`; null when it holds none.
    const std::string* at(const std::string& name, size_t i) const
    {
        const Constant* best = nullptr;
        for (const Constant& c : own_)
            if (c.name == name && c.at <= i && i < c.until && (!best || c.at > best->at))
                best = &c;
        if (best)
            return &best->value;
        for (const std::vector<Constant>* header : included_)
            for (const Constant& c : *header)
                if (c.name == name && c.nameScope)
                    return &c.value;
        return nullptr;
    }

    // `name` holds `value` from token `i` on, as far as its latest text held.
    void add(const std::string& name, std::string value, size_t i)
    {
        size_t until = std::string::npos;
        for (const Constant& c : own_)
            if (c.name == name && c.at <= i && i < c.until)
                until = c.until;
        if (until != std::string::npos)
            own_.push_back({name, std::move(value), i, until, false});
    }

private:
    std::vector<Constant> own_;
    std::vector<const std::vector<Constant>*> included_;
};

// The SQL statements of a file: the literals of each C++ statement, and the texts of the names
// it uses that hold one (Texts), joined as C++ joins them (side by side or by +: nothing between)
// or else by a blank.
std::vector<Statement> sqlStatements(const std::vector<Token>& tokens, Texts texts)
{
    std::vector<Statement> out;
    std::string text;
    int line = 0;
    size_t begin = 0;
    bool glued = false; // nothing but + and wrappers since the last text
    std::string grows;  // the name a `name += …;` statement adds to
    size_t first = 0;   // the token of the statement's first text
    const auto flush = [&](size_t end) {
        if (!text.empty()) {
            if (!grows.empty())
                texts.add(grows, text, end);
            Statement s(std::move(text), line, argCalls(tokens, begin, end), first);
            if (s.isSql())
                out.push_back(std::move(s));
        }
        text.clear();
        grows.clear();
        begin = end + 1;
    };
    const auto piece = [&](const std::string& p, int at, size_t token) {
        if (text.empty()) {
            line = at;
            first = token;
        } else if (!glued)
            text += ' ';
        text += p;
        glued = true;
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::Punct && (t.text == ";" || t.text == "{" || t.text == "}")) {
            flush(i);
            glued = false;
            continue;
        }
        if (t.kind == Token::Text && !t.literal.empty()) {
            piece(t.literal, t.line, i);
            continue;
        }
        if (t.kind == Token::Word && !wrapsText(t.text)) {
            const bool member = i > 0 && (isPunct(tokens[i - 1], ".") || isPunct(tokens[i - 1], ">"));
            const bool declared =
                i > 0 && tokens[i - 1].kind == Token::Word && tokens[i - 1].text != "return";
            const bool setHere = i + 1 < tokens.size() && isPunct(tokens[i + 1], "=") &&
                                 !(i + 2 < tokens.size() && isPunct(tokens[i + 2], "="));
            const bool called = i + 1 < tokens.size() && isPunct(tokens[i + 1], "(");
            if (!member && !declared && !setHere && !called)
                if (const std::string* value = texts.at(t.text, i)) {
                    const bool growing = i == begin && i + 2 < tokens.size() && isPunct(tokens[i + 1], "+") &&
                                         isPunct(tokens[i + 2], "=");
                    if (growing)
                        grows = t.text;
                    if (growing || !Statement(*value, 0).isSql()) {
                        piece(*value, t.line, i);
                        continue;
                    }
                }
        }
        if (!((t.kind == Token::Word && wrapsText(t.text)) ||
              (t.kind == Token::Punct &&
               (t.text == "+" || t.text == "(" || t.text == ")" || t.text == "::"))))
            glued = false;
    }
    flush(tokens.size());
    return out;
}

// The functions that make column lists of `table` holding none of the fact's guarded columns.
std::set<std::string> listsOf(const OwnedFact& f, const std::string& table)
{
    std::set<std::string> out;
    for (const Column& l : f.lists)
        if (l.table == table)
            out.insert(l.column);
    return out;
}

// For each token, the name of the outermost function body it lies in: a test's name (TEST,
// TEST_F, TEST_P: its second argument), a function's name (a member's without its class), or
// the name a lambda at namespace scope is kept in; empty outside any. A class's body is no
// function's, so a fixture's helper defined inside its class is named by itself.
std::vector<std::string> bodyNames(const std::vector<Token>& t)
{
    static const std::set<std::string> qualifiers = {"const", "noexcept", "override",
                                                     "final", "mutable",  "volatile"};
    // The matching '(' of the ')' at i, or npos.
    const auto opening = [&](size_t i) {
        int depth = 0;
        for (size_t j = i + 1; j-- > 0;) {
            if (isPunct(t[j], ")"))
                ++depth;
            else if (isPunct(t[j], "(") && --depth == 0)
                return j;
        }
        return std::string::npos;
    };
    // The name of the function whose body opens at the '{' at i; empty when it opens none.
    const auto nameOf = [&](size_t i) -> std::string {
        size_t j = i;
        while (j > 0 && t[j - 1].kind == Token::Word && qualifiers.count(t[j - 1].text))
            --j;
        // A trailing return type (`) -> QString {`): the parameter list stands before the arrow.
        for (size_t k = j; j > 0 && !isPunct(t[j - 1], ")") && k >= 2 && j - k < 16; --k) {
            if (isPunct(t[k - 1], "{") || isPunct(t[k - 1], "}") || isPunct(t[k - 1], ";") ||
                isPunct(t[k - 1], ")"))
                break;
            if (isPunct(t[k - 1], ">") && isPunct(t[k - 2], "-")) {
                j = k - 2;
                while (j > 0 && t[j - 1].kind == Token::Word && qualifiers.count(t[j - 1].text))
                    --j;
                break;
            }
        }
        if (j == 0 || !isPunct(t[j - 1], ")"))
            return {};
        const size_t open = opening(j - 1);
        if (open == std::string::npos || open == 0)
            return {};
        const Token& before = t[open - 1];
        if (before.kind == Token::Word &&
            (before.text == "TEST" || before.text == "TEST_F" || before.text == "TEST_P")) {
            for (size_t k = open + 1; k + 1 < j; ++k)
                if (isPunct(t[k], ",") && t[k + 1].kind == Token::Word)
                    return t[k + 1].text;
            return {};
        }
        if (before.kind == Token::Word)
            return before.text == "if" || before.text == "for" || before.text == "while" ||
                           before.text == "switch" || before.text == "catch"
                       ? std::string()
                       : before.text;
        if (isPunct(before, "]")) { // a lambda: the name it is kept in
            size_t k = open - 1;
            while (k > 0 && !isPunct(t[k], "["))
                --k;
            if (k >= 2 && isPunct(t[k - 1], "=") && t[k - 2].kind == Token::Word)
                return t[k - 2].text;
        }
        return {};
    };
    std::vector<std::string> out(t.size());
    std::vector<std::string> open; // the name each open block gives, empty for none
    std::string current;
    for (size_t i = 0; i < t.size(); ++i) {
        if (isPunct(t[i], "{")) {
            const std::string name = current.empty() ? nameOf(i) : std::string();
            open.push_back(name);
            if (!name.empty())
                current = name;
        } else if (isPunct(t[i], "}") && !open.empty()) {
            if (!open.back().empty())
                current.clear();
            open.pop_back();
        }
        out[i] = current;
    }
    return out;
}

// A folder checked for the owned facts alone, and the test writes named as standing in it.
struct TestWrites
{
    std::string folder;         // the folder's name, first in every path shown (tests/)
    std::vector<Stand>* stands; // the owners file's stands lines
};

// The faults of a file's SQL against the owned facts. In a checked folder (`tests` given) only
// the statements that write an owned fact count, and those of a body a stands line names pass.
void checkOwnedFacts(const std::string& path, const std::vector<Token>& tokens, const Texts& texts,
                     const std::vector<OwnedFact>& facts, const std::string& ownersFile,
                     std::vector<std::string>& faults, const TestWrites* tests = nullptr)
{
    const std::string shown = (tests ? tests->folder : std::string("src/")) + path;
    std::vector<Statement> statements;
    std::vector<std::string> bodies;
    bool read = false;
    std::set<size_t> reported; // a test's statement is named once, whichever facts it writes
    for (const OwnedFact& f : facts) {
        if (!tests && f.owners.count(path))
            continue;
        if (!read) {
            statements = sqlStatements(tokens, texts);
            if (tests)
                bodies = bodyNames(tokens);
            read = true;
        }
        for (const Statement& s : statements) {
            std::string what;
            if (tests) {
                for (const std::string& t : f.tables)
                    if (what.empty() && s.writesTable(t))
                        what = "writes " + t;
                for (const std::vector<Column>* columns : {&f.writes, &f.reads})
                    for (const Column& c : *columns)
                        if (what.empty() && s.writes(c, listsOf(f, c.table)))
                            what = "writes " + c.table + "." + c.column;
                for (const Column& c : f.lookups)
                    if (what.empty() && s.writesTable(c.table) && s.looksUp(c))
                        what = "writes " + c.table + " found by " + c.column;
            } else {
                for (const std::string& t : f.tables)
                    if (what.empty() && s.names(t))
                        what = "names " + t;
                for (const Column& c : f.writes)
                    if (what.empty() && s.writes(c, listsOf(f, c.table)))
                        what = "writes " + c.table + "." + c.column;
                for (const Column& c : f.lookups)
                    if (what.empty() && s.looksUp(c))
                        what = "finds " + c.table + " by " + c.column;
                for (const Column& c : f.reads)
                    if (what.empty() && s.reads(c))
                        what = "reads " + c.table + "." + c.column;
            }
            if (what.empty())
                continue;
            if (tests) {
                if (!reported.insert(s.token()).second)
                    continue;
                const std::string& body = s.token() < bodies.size() ? bodies[s.token()] : std::string();
                bool stands = false;
                for (Stand& st : *tests->stands)
                    if (st.path == shown && !body.empty() && st.name == body)
                        stands = st.matched = true;
                if (!stands)
                    faults.push_back(shown + ":" + std::to_string(s.line()) + ": an SQL statement " + what +
                                     ", which keeps " + f.name +
                                     ": a test sets up an owned fact through its owner or the rules the "
                                     "windows call, never by SQL (reading it to look is allowed). A write "
                                     "that stands for a state no rule makes is named in " +
                                     ownersFile + " as \"stands " + shown + " " +
                                     (body.empty() ? "<test or function>" : body) + "\" with its reason.");
                continue;
            }
            faults.push_back(shown + ":" + std::to_string(s.line()) + ": an SQL statement " + what +
                             ", which keeps " + f.name + ", outside its owner's files: ask the owner (" +
                             ownersFile + " lists its files).");
        }
    }
}

// The area whose namespace a using-directive written in code of `area` opens, when it is another
// area's; empty otherwise. A name from q (q::personnel, ::q::personnel) names its area; a name
// without it is looked up from the file's own namespace outwards, so that its first part is one of
// the area's rooms (reports' payroll) before it is an area (personnel from q::workflow).
std::string areaOpened(std::string name, const std::string& area, const std::vector<std::string>& areas,
                       const std::vector<std::string>& ownRooms)
{
    if (name.rfind("::", 0) == 0)
        name.erase(0, 2);
    const auto firstPart = [](const std::string& s) { return s.substr(0, s.find("::")); };
    std::string first;
    if (name.rfind("q::", 0) == 0)
        first = firstPart(name.substr(3));
    else if (std::find(ownRooms.begin(), ownRooms.end(), firstPart(name)) == ownRooms.end())
        first = firstPart(name);
    if (first.empty() || first == area || std::find(areas.begin(), areas.end(), first) == areas.end())
        return {};
    return first;
}

// The namespaces a file opens, and a header's using-directives. An area's code lives in the
// namespace named after its folder, q::<area>, and a room's may nest inside it
// (q::payroll::paysheet); core, the kit (ui) and the program (app) are the base namespace q, and
// theirs may nest inside it under a name no area has (q::kit). Another namespace is opened only
// to declare its types (`namespace q::organisation { class DepartmentTreeList; }`). A header
// opens no namespace to its includers: with a using-directive at namespace scope of a header,
// which function an unqualified call reaches would depend on what is included. No file opens
// another area's namespace with a using-directive, at any scope: a call into another area names
// it (area::f), or a .cpp declares the one name it uses (using q::area::f;).
void checkNamespaces(const std::string& path, const std::vector<Token>& t, const std::vector<std::string>& areas,
                     const std::vector<std::string>& ownRooms, std::vector<std::string>& faults)
{
    const std::string area = path.substr(0, path.find('/'));
    const bool base = area == "core" || area == "ui" || area == "app";
    const bool header = path.size() > 2 && path.compare(path.size() - 2, 2, ".h") == 0;
    const auto own = [&](const std::string& full) {
        if (!base)
            return full == "q::" + area || full.rfind("q::" + area + "::", 0) == 0;
        if (full == "q")
            return true;
        if (full.rfind("q::", 0) != 0)
            return false;
        const size_t end = full.find("::", 3);
        const std::string first = full.substr(3, end == std::string::npos ? std::string::npos : end - 3);
        return std::find(areas.begin(), areas.end(), first) == areas.end();
    };
    struct Scope
    {
        enum Kind { Own, Foreign, Anonymous, Other } kind;
        std::string name; // the full name of a named namespace
        int line = 0;
        bool faulted = false;
    };
    std::vector<Scope> scopes;
    const auto is = [&](size_t i, const char* text) { return i < t.size() && t[i].text == text; };
    const auto atNamespaceScope = [&] { return scopes.empty() || scopes.back().kind != Scope::Other; };
    for (size_t i = 0; i < t.size(); ++i) {
        if (is(i, "using") && is(i + 1, "namespace")) {
            std::string name;
            size_t j = i + 2;
            for (; j < t.size() && !is(j, ";"); ++j)
                name += t[j].text;
            if (header && atNamespaceScope())
                faults.push_back("src/" + path + ":" + std::to_string(t[i].line) + ": a header opens namespace " +
                                 name + " to every file that includes it (a using-directive at namespace "
                                 "scope), so which function an unqualified call reaches would depend on the "
                                 "includes. Name the area where the call is (area::f), or declare the one name "
                                 "in a .cpp (using q::area::f;).");
            else if (const std::string other = areaOpened(name, area, areas, ownRooms); !other.empty())
                faults.push_back("src/" + path + ":" + std::to_string(t[i].line) + ": a using-directive opens " +
                                 name + ", the namespace of the area " + other + ", in code of src/" + area +
                                 ": a call into another area names it (" + other +
                                 "::f), or the .cpp declares the one name it uses (using q::" + other +
                                 "::f;).");
            i = j;
            continue;
        }
        if (is(i, "namespace")) {
            std::string name;
            size_t j = i + 1;
            for (; j < t.size() && !is(j, "{") && !is(j, ";") && !is(j, "="); ++j)
                if (t[j].kind == Token::Word && t[j].text != "inline")
                    name += t[j].text;
                else if (is(j, "::"))
                    name += "::";
            if (!is(j, "{")) {
                i = j; // an alias or a declaration
                continue;
            }
            const bool inside = std::any_of(scopes.begin(), scopes.end(), [](const Scope& s) {
                return s.kind == Scope::Anonymous || s.kind == Scope::Other;
            });
            if (name.empty() || inside) {
                scopes.push_back({Scope::Anonymous, {}, t[i].line});
            } else {
                const std::string full = scopes.empty() ? name : scopes.back().name + "::" + name;
                scopes.push_back({own(full) ? Scope::Own : Scope::Foreign, full, t[i].line});
            }
            i = j;
            continue;
        }
        if (is(i, "{")) {
            scopes.push_back({Scope::Other, {}, t[i].line});
            continue;
        }
        if (is(i, "}")) {
            if (!scopes.empty())
                scopes.pop_back();
            continue;
        }
        if (scopes.empty() || scopes.back().kind != Scope::Foreign)
            continue;
        // In another namespace only the declarations of its types: `[template <...>]
        // class|struct|union|enum Name;`.
        size_t j = i;
        if (is(j, "template") && is(j + 1, "<")) {
            int depth = 0;
            for (++j; j < t.size(); ++j)
                if (is(j, "<"))
                    ++depth;
                else if (is(j, ">") && --depth == 0)
                    break;
            ++j;
        }
        if (is(j, "class") || is(j, "struct") || is(j, "union") || is(j, "enum")) {
            ++j;
            if (is(j, "class") || is(j, "struct"))
                ++j;
            if (j < t.size() && t[j].kind == Token::Word && is(j + 1, ";")) {
                i = j + 1;
                continue;
            }
        }
        if (is(i, ";"))
            continue;
        Scope& s = scopes.back();
        if (s.faulted)
            continue;
        s.faulted = true;
        const std::string home = base ? std::string("q (or a namespace nested in it that no area is named after)")
                                      : "q::" + area + " (a room's may nest inside it, as q::" + area + "::<name>)";
        faults.push_back("src/" + path + ":" + std::to_string(s.line) + ": the namespace " + s.name +
                         " holds code of src/" + area + ": an area's code lives in its folder's namespace, " +
                         home + ", and another namespace is opened only to declare its types.");
    }
}

struct Place
{
    std::string area, room; // room empty: the area's top
};

class Order
{
public:
    bool read(const std::string& file)
    {
        std::ifstream in(file);
        if (!in)
            return false;
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string area, room;
            if (!(words >> area))
                continue;
            areas_.push_back(area);
            while (words >> room)
                rooms_[area].push_back(room);
        }
        return !areas_.empty();
    }

    const std::vector<std::string>& areas() const { return areas_; }
    const std::vector<std::string>& rooms(const std::string& area) const
    {
        static const std::vector<std::string> none;
        const auto it = rooms_.find(area);
        return it == rooms_.end() ? none : it->second;
    }

    std::string areaList(size_t upTo) const
    {
        std::string out;
        for (size_t i = 0; i <= upTo && i < areas_.size(); ++i)
            out += (i ? ", " : "") + areas_[i];
        return out;
    }

    // The fault of `from` including `to` (empty: none). The path of `to` is under src.
    std::string climb(const Place& from, const Place& to, const std::string& toPath) const
    {
        const long a = index(areas_, from.area), b = index(areas_, to.area);
        if (a < 0)
            return "src/" + from.area + " is no area of the build: list it in QUILLON_AREAS";
        if (b < 0)
            return {};
        if (b > a)
            return from.area + " includes " + toPath + " of " + to.area +
                   ", an area built after it: an area includes only " + areaList(static_cast<size_t>(a)) +
                   ". Move what both use down to " + from.area + " or beneath it";
        if (a != b || from.room.empty() || to.room.empty())
            return {};
        const auto it = rooms_.find(from.area);
        const std::vector<std::string> none;
        const std::vector<std::string>& rooms = it == rooms_.end() ? none : it->second;
        const long r = index(rooms, from.room), s = index(rooms, to.room);
        if (r < 0 || s < 0)
            return "the room " + from.area + "/" + (r < 0 ? from.room : to.room) +
                   " is not in the ROOMS of its area's CMakeLists.txt (beneath first)";
        if (s > r)
            return from.area + "/" + from.room + " includes " + toPath + " of the room " + to.room +
                   ", above it: a room includes only the rooms beneath it (" + from.area +
                   "'s ROOMS, beneath first). " + "Move what both use down to " + from.room +
                   " or a room beneath it";
        return {};
    }

private:
    static long index(const std::vector<std::string>& v, const std::string& s)
    {
        const auto it = std::find(v.begin(), v.end(), s);
        return it == v.end() ? -1 : it - v.begin();
    }

    std::vector<std::string> areas_;
    std::map<std::string, std::vector<std::string>> rooms_;
};

Place placeOf(const std::string& path)
{
    Place p;
    const size_t slash = path.find('/');
    p.area = path.substr(0, slash);
    if (slash != std::string::npos) {
        const size_t next = path.find('/', slash + 1);
        if (next != std::string::npos)
            p.room = path.substr(slash + 1, next - slash - 1);
    }
    return p;
}

// The file an include names, as a path under src; empty when it is none of src's (a system or
// Qt header, a generated file).
std::string resolve(const std::string& includer, const Include& inc, const std::set<std::string>& files)
{
    const auto known = [&](const fs::path& p) {
        const std::string s = p.lexically_normal().generic_string();
        return s.rfind("../", 0) != 0 && files.count(s) ? s : std::string();
    };
    if (std::string beside = known(fs::path(includer).parent_path() / inc.name); !beside.empty())
        return beside;
    return known(fs::path(inc.name));
}

std::string readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::cerr << "usage: quillon_source_check <src folder> <order file> <owners file> "
                     "[--owned-facts-in=<folder>...] [<file>=<path under src>...]\n";
        return 2;
    }
    const fs::path src = argv[1];
    Order order;
    if (!order.read(argv[2])) {
        std::cerr << "cannot read the order of areas from " << argv[2] << "\n";
        return 2;
    }
    std::vector<OwnedFact> facts;
    std::vector<Stand> stands;
    if (std::string fault; !readOwners(argv[3], facts, stands, fault)) {
        std::cerr << fault << "\n";
        return 2;
    }
    const std::string ownersFile = "cmake/check/" + fs::path(argv[3]).filename().string();
    std::vector<SourceFile> files;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".h" || ext == ".cpp"))
            files.push_back({fs::relative(e.path(), src).generic_string(), readAll(e.path())});
    }
    std::vector<fs::path> ownedFactsIn;
    std::vector<SourceFile> ownedFactsFiles; // path shown with its folder's name first
    for (int a = 4; a < argc; ++a) {
        const std::string arg = argv[a];
        if (const std::string flag = "--owned-facts-in="; arg.rfind(flag, 0) == 0) {
            ownedFactsIn.push_back(arg.substr(flag.size()));
            continue;
        }
        if (const std::string flag = "--owners="; arg.rfind(flag, 0) == 0) {
            if (std::string fault; !readOwners(arg.substr(flag.size()), facts, stands, fault)) {
                std::cerr << fault << "\n";
                return 2;
            }
            continue;
        }
        if (const std::string flag = "--owned-facts-file="; arg.rfind(flag, 0) == 0) {
            const std::string rest = arg.substr(flag.size());
            const size_t eq = rest.find('=');
            if (eq == std::string::npos || rest.find('/', eq) == std::string::npos) {
                std::cerr << "a checked file is given as --owned-facts-file=<file>=<folder>/<path>: " << arg
                          << "\n";
                return 2;
            }
            ownedFactsFiles.push_back({rest.substr(eq + 1), readAll(rest.substr(0, eq))});
            continue;
        }
        const size_t eq = arg.find('=');
        if (eq == std::string::npos) {
            std::cerr << "a probe is given as <file>=<path under src>: " << arg << "\n";
            return 2;
        }
        files.push_back({arg.substr(eq + 1), readAll(arg.substr(0, eq))});
    }
    std::sort(files.begin(), files.end(),
              [](const SourceFile& x, const SourceFile& y) { return x.path < y.path; });
    std::set<std::string> paths;
    for (const SourceFile& f : files)
        paths.insert(f.path);

    std::vector<std::string> faults;
    std::map<std::string, std::vector<Definition>> defined, functions;
    std::map<std::string, std::vector<std::pair<std::string, int>>> includesOf; // resolved, with lines
    // Each file's words first, so that a file's statements see the texts its headers keep.
    std::vector<std::vector<Token>> tokensOf(files.size());
    std::vector<std::vector<Include>> includesRead(files.size());
    std::map<std::string, std::vector<Constant>> constants;
    for (size_t n = 0; n < files.size(); ++n) {
        Lexer(files[n].text).run(tokensOf[n], includesRead[n]);
        constants[files[n].path] = constantsOf(tokensOf[n]);
    }
    const auto textsOf = [&](const std::string& path, const std::vector<Include>& includes,
                             const std::set<std::string>& known) {
        std::vector<const std::vector<Constant>*> included;
        for (const Include& inc : includes)
            if (const auto it = constants.find(resolve(path, inc, known)); it != constants.end())
                included.push_back(&it->second);
        return Texts(constants[path], std::move(included));
    };
    for (size_t n = 0; n < files.size(); ++n) {
        const SourceFile& f = files[n];
        const std::vector<Token>& tokens = tokensOf[n];
        const std::vector<Include>& includes = includesRead[n];
        for (const Include& inc : includes) {
            const std::string to = resolve(f.path, inc, paths);
            if (to.empty())
                continue;
            includesOf[f.path].push_back({to, inc.line});
            if (std::string fault = order.climb(placeOf(f.path), placeOf(to), to); !fault.empty())
                faults.push_back("src/" + f.path + ":" + std::to_string(inc.line) + ": " + fault + ".");
        }
        std::vector<Definition> defs, inlines;
        if (!Definitions(tokens, f.path).run(defs, inlines))
            faults.push_back("src/" + f.path +
                             ": its braces do not pair up outside comments, texts and "
                             "preprocessor lines, so the types it defines cannot be read.");
        for (Definition& d : defs)
            defined[d.qualified].push_back(std::move(d));
        for (Definition& d : inlines)
            functions[d.qualified].push_back(std::move(d));
        checkOwnedFacts(f.path, tokens, textsOf(f.path, includes, paths), facts, ownersFile, faults);
        checkNamespaces(f.path, tokens, order.areas(), order.rooms(placeOf(f.path).area), faults);
    }
    // A room reaches no room above it through its area's top headers either.
    for (const auto& [from, incs] : includesOf) {
        const Place low = placeOf(from);
        if (low.room.empty())
            continue;
        for (const auto& [top, line] : incs) {
            if (placeOf(top).area != low.area || !placeOf(top).room.empty())
                continue;
            std::set<std::string> seen{top};
            std::vector<std::pair<std::string, std::string>> todo{{top, top}}; // file, the way to it
            std::string fault;
            while (!todo.empty() && fault.empty()) {
                const auto [at, way] = todo.back();
                todo.pop_back();
                const auto it = includesOf.find(at);
                if (it == includesOf.end())
                    continue;
                for (const auto& [next, nextLine] : it->second) {
                    const Place p = placeOf(next);
                    if (p.area != low.area || !seen.insert(next).second)
                        continue;
                    if (p.room.empty()) {
                        todo.push_back({next, way + " includes " + next});
                        continue;
                    }
                    if (!order.climb(low, p, next).empty()) {
                        fault = low.area + "/" + low.room + " reaches " + next + " of the room " + p.room +
                                ", above it, through its area's top header " + way +
                                ": a room reaches only the rooms beneath it, also through the headers at its "
                                "area's top. Move what both use down to " + low.room + " or a room beneath it";
                        break;
                    }
                }
            }
            if (!fault.empty())
                faults.push_back("src/" + from + ":" + std::to_string(line) + ": " + fault + ".");
        }
    }
    for (const auto& [name, defs] : defined) {
        std::set<std::string> where;
        for (const Definition& d : defs)
            where.insert(d.path);
        if (where.size() < 2)
            continue;
        std::string places;
        for (const Definition& d : defs)
            places += "\n  src/" + d.path + ":" + std::to_string(d.line) + ": " + d.kind + " " + name;
        faults.push_back(name + " is defined in " + std::to_string(where.size()) +
                         " files: types of one name in one namespace are one type to the linker, which "
                         "keeps one file's inline code for all of them. Give each its area's namespace, "
                         "or keep a file's own type in an anonymous namespace." +
                         places);
    }
    for (const auto& [signature, defs] : functions) {
        std::set<std::string> where;
        for (const Definition& d : defs)
            where.insert(d.path);
        if (where.size() < 2)
            continue;
        std::string places;
        for (const Definition& d : defs)
            places += "\n  src/" + d.path + ":" + std::to_string(d.line);
        const std::string name = signature.substr(0, signature.find('('));
        faults.push_back("the inline function " + name + " is defined in " + std::to_string(where.size()) +
                         " files: inline functions of one name and parameters in one namespace are one "
                         "function to the linker, which keeps one file's body for every caller. Define it "
                         "once (core or the area that owns it), or keep a file's own in an anonymous "
                         "namespace." +
                         places);
    }
    // Other folders' files, for the owned facts alone; the texts of their own headers only.
    std::set<std::string> checked, checkedFolders; // shown paths and folders' names
    const auto checkWrites = [&](const std::string& shown, const std::string& text) {
        const size_t slash = shown.find('/');
        const TestWrites tests{shown.substr(0, slash + 1), &stands};
        std::vector<Token> tokens;
        std::vector<Include> includes;
        Lexer(text).run(tokens, includes);
        checkOwnedFacts(shown.substr(slash + 1), tokens, Texts(constantsOf(tokens), {}), facts, ownersFile,
                        faults, &tests);
        checked.insert(shown);
    };
    for (const fs::path& folder : ownedFactsIn) {
        const std::string name = folder.filename().generic_string();
        checkedFolders.insert(name + "/");
        for (const auto& e : fs::recursive_directory_iterator(folder)) {
            const std::string ext = e.path().extension().string();
            if (e.is_regular_file() && (ext == ".h" || ext == ".cpp"))
                checkWrites(name + "/" + fs::relative(e.path(), folder).generic_string(), readAll(e.path()));
        }
    }
    for (const SourceFile& f : ownedFactsFiles)
        checkWrites(f.path, f.text);
    // A stands line of a checked file or folder that let no write pass has outlived its test.
    for (const Stand& st : stands) {
        const bool inScope = checked.count(st.path) > 0 ||
                             (st.path.find('/') != std::string::npos &&
                              checkedFolders.count(st.path.substr(0, st.path.find('/') + 1)) > 0);
        if (inScope && !st.matched)
            faults.push_back(st.place + ": the stands line for " + st.name + " in " + st.path +
                             " names no write of an owned fact: no test or function of that name in that "
                             "file writes one any more. Remove the line.");
    }
    for (const std::string& f : faults)
        std::cerr << f << "\n";
    return faults.empty() ? 0 : 1;
}
