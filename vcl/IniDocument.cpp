#include "vcl/IniDocument.h"

#include "vcl/AnsiString.h"

namespace {

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view TrimView(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

bool Same(std::string_view a, std::string_view b) {
    return CompareText(AnsiString(a), AnsiString(b)) == 0;
}

} // namespace

IniDocument::Line IniDocument::Classify(std::string raw) {
    Line line;
    const std::string_view text = TrimView(raw);
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close != std::string_view::npos) {
            line.kind = Kind::Section;
            line.name = TrimView(text.substr(1, close - 1));
        }
    } else if (!text.empty() && text.front() != ';') {
        const auto eq = text.find('=');
        if (eq != std::string_view::npos && !TrimView(text.substr(0, eq)).empty()) {
            line.kind = Kind::Key;
            line.name = TrimView(text.substr(0, eq));
            line.value = TrimView(text.substr(eq + 1));
        }
    }
    line.raw = std::move(raw);
    return line;
}

IniDocument::Line IniDocument::MakeKey(std::string_view key, std::string_view value) {
    std::string raw;
    raw.reserve(key.size() + value.size() + 1);
    raw.append(key).append("=").append(value);
    return Classify(std::move(raw));
}

IniDocument IniDocument::Parse(std::string_view text) {
    IniDocument doc;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        doc.bom_ = true;
        text.remove_prefix(3);
    }
    bool first = true;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view raw = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        const bool crlf = !raw.empty() && raw.back() == '\r';
        if (crlf) {
            raw.remove_suffix(1);
        }
        if (first) {
            doc.eol_ = crlf ? "\r\n" : "\n";
            first = false;
        }
        doc.lines_.push_back(Classify(std::string(raw)));
    }
    return doc;
}

std::string IniDocument::Serialize() const {
    std::string out = bom_ ? "\xEF\xBB\xBF" : "";
    for (const Line& line : lines_) {
        out += line.raw;
        out += eol_;
    }
    return out;
}

std::optional<IniDocument::Range> IniDocument::FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Section && Same(lines_[i].name, section)) {
            std::size_t end = i + 1;
            while (end < lines_.size() && lines_[end].kind != Kind::Section) {
                ++end;
            }
            return Range{i, end};
        }
    }
    return std::nullopt;
}

IniDocument::Range IniDocument::AppendSection(std::string_view section) {
    if (!lines_.empty() && !TrimView(lines_.back().raw).empty()) {
        lines_.push_back(Classify(""));
    }
    lines_.push_back(Classify("[" + std::string(section) + "]"));
    return Range{lines_.size() - 1, lines_.size()};
}

std::size_t IniDocument::InsertionPoint(const Range& range) const {
    std::size_t at = range.header + 1;
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        if (lines_[i].kind == Kind::Key) {
            at = i + 1;
        }
    }
    return at;
}

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const {
    const auto range = FindSection(section);
    if (!range) {
        return std::nullopt;
    }
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        if (lines_[i].kind == Kind::Key && Same(lines_[i].name, key)) {
            return lines_[i].value;
        }
    }
    return std::nullopt;
}

bool IniDocument::HasSection(std::string_view section) const {
    return FindSection(section).has_value();
}

std::vector<IniDocument::Pair> IniDocument::SectionValues(std::string_view section) const {
    std::vector<Pair> out;
    const auto range = FindSection(section);
    if (!range) {
        return out;
    }
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        const Line& line = lines_[i];
        if (line.kind != Kind::Key) {
            continue;
        }
        bool seen = false;
        for (const Pair& pair : out) {
            seen = seen || Same(pair.first, line.name);
        }
        if (!seen) {
            out.emplace_back(line.name, line.value);
        }
    }
    return out;
}

std::vector<std::string> IniDocument::Sections() const {
    std::vector<std::string> out;
    for (const Line& line : lines_) {
        if (line.kind != Kind::Section) {
            continue;
        }
        bool seen = false;
        for (const std::string& name : out) {
            seen = seen || Same(name, line.name);
        }
        if (!seen) {
            out.push_back(line.name);
        }
    }
    return out;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    const auto found = FindSection(section);
    const Range range = found ? *found : AppendSection(section);
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        if (lines_[i].kind == Kind::Key && Same(lines_[i].name, key)) {
            lines_[i] = MakeKey(lines_[i].name, value); // keeps the key's own spelling
            return;
        }
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(InsertionPoint(range)),
                  MakeKey(key, value));
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
    const auto range = FindSection(section);
    if (!range) {
        return false;
    }
    bool removed = false;
    for (std::size_t i = range->end; i-- > range->header + 1;) {
        if (lines_[i].kind == Kind::Key && Same(lines_[i].name, key)) {
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    }
    return removed;
}

bool IniDocument::EraseSection(std::string_view section) {
    bool erased = false;
    while (const auto range = FindSection(section)) {
        // Blank lines and comments after the last key belong to what follows.
        const std::size_t end = InsertionPoint(*range);
        const auto first = lines_.begin() + static_cast<std::ptrdiff_t>(range->header);
        lines_.erase(first, lines_.begin() + static_cast<std::ptrdiff_t>(end));
        const std::size_t at = range->header;
        if (at > 0 && at < lines_.size() && TrimView(lines_[at - 1].raw).empty() &&
            TrimView(lines_[at].raw).empty()) {
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at));
        }
        erased = true;
    }
    return erased;
}

void IniDocument::ReplaceSection(std::string_view section, const std::vector<Pair>& values) {
    const auto found = FindSection(section);
    const Range range = found ? *found : AppendSection(section);
    std::size_t at = 0;
    std::size_t end = range.end;
    for (std::size_t i = range.header + 1; i < end;) {
        if (lines_[i].kind == Kind::Key) {
            at = at == 0 ? i : at;
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
            --end;
        } else {
            ++i;
        }
    }
    if (at == 0) {
        at = range.header + 1;
    }
    std::vector<Line> fresh;
    for (const Pair& pair : values) {
        bool replaced = false;
        for (Line& line : fresh) {
            if (Same(line.name, pair.first)) {
                line = MakeKey(line.name, pair.second); // the last of duplicates wins
                replaced = true;
            }
        }
        if (!replaced) {
            fresh.push_back(MakeKey(pair.first, pair.second));
        }
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), fresh.begin(), fresh.end());
}
