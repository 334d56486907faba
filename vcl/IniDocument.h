#pragma once
// The text of a settings file held as lines, with the lookups and edits of
// the private-profile rules. Lines that are not touched by an edit come back
// out exactly as they went in, so comments and order survive every rewrite.
//
// Syntax: "[name]" opens a section; "key=value" inside a section is a key,
// with blanks around the key and the value not part of them; a line whose
// first non-blank character is ';' is a comment. Names compare without regard
// to the case of a-z. The first section of a name is the one read and
// written, and within it the first key of a name; later duplicates are kept
// in the file but never seen.
//
// Values are stored raw here; TIniFile encodes and decodes them.
//
// A parsed document carries an index of its sections and keys, so a lookup
// does not walk the file; an edit drops the index and the edited document
// answers by walking its lines (it is written out, not read again).

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class IniDocument {
public:
    using Pair = std::pair<std::string, std::string>;

    static IniDocument Parse(std::string_view text);
    std::string Serialize() const;

    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    bool HasSection(std::string_view section) const;
    // Distinct key names of the section in file order, with their values.
    std::vector<Pair> SectionValues(std::string_view section) const;
    // Distinct section names in file order.
    std::vector<std::string> Sections() const;

    // Replaces the value of the key or adds the key after the last key of the
    // section; a missing section is added at the end of the file.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    // Set of every pair in turn, in one pass over the section (a long list
    // of keys would otherwise walk the section once per key).
    void SetAll(std::string_view section, const std::vector<Pair>& values);
    // Removes every line of that key from the section; false when it had none.
    bool DeleteKey(std::string_view section, std::string_view key);
    // Removes every section of that name with its keys; false when none existed.
    bool EraseSection(std::string_view section);
    // Makes the section hold exactly these keys (in this order, where its old
    // keys stood); its comments stay.
    void ReplaceSection(std::string_view section, const std::vector<Pair>& values);

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        std::string raw;
        Kind kind = Kind::Other;
        std::string name;
        std::string value;
    };
    struct Range {
        std::size_t header; // index of the "[name]" line
        std::size_t end;    // one past the last line of the section's body
    };

    static Line Classify(std::string raw);
    static Line MakeKey(std::string_view key, std::string_view value);
    std::optional<Range> FindSection(std::string_view section) const;
    Range AppendSection(std::string_view section);
    std::size_t InsertionPoint(const Range& range) const;
    void BuildIndex();

    struct SectionIndex {
        Range range;
        std::unordered_map<std::string, std::size_t> keys; // folded name -> first line
        std::vector<std::size_t> order;                    // those lines in file order
    };

    std::vector<Line> lines_;
    std::unordered_map<std::string, SectionIndex> index_; // folded name -> first section
    std::vector<std::string> sectionOrder_;
    bool indexed_ = false;
    std::string eol_ = "\n";
    bool bom_ = false;
};
