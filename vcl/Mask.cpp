// TMaskEdit over a line edit's input mask.

#include "vcl/Mask.h"

#include "vcl/EditHost.h"

namespace {

// The line edit's mask character for a class-library mask character, or 0
// for a literal.
char QtMaskChar(char c) {
    switch (c) {
    case 'L':
        return 'A';
    case 'l':
        return 'a';
    case 'A':
        return 'N';
    case 'a':
        return 'n';
    case 'C':
        return 'X';
    case 'c':
        return 'x';
    // The two notations swap these: here '0' is a required digit and '9' an optional one, while
    // the line edit has them the other way round.
    case '0':
        return '9';
    case '9':
        return '0';
    case '#':
        return '#';
    default:
        return 0;
    }
}

// Characters the line edit's mask syntax would act on. SetEditMask puts a backslash before such a
// literal, so that "\A" shows an A instead of asking for a letter.
bool QtMeta(char c) {
    return std::string_view("AaNnXx90Dd#HhBb><!\\;[]{}").find(c) != std::string_view::npos;
}

} // namespace

TMaskEdit::TMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner, new vcl::detail::EditHost(this)) {}

// Translates the mask and records one Position per displayed character, which GetText and
// TextChanged walk later. For example, "!90/00;0;_" gives five positions, the line edit mask
// "09/99;_" and saveLiterals_ false.
void TMaskEdit::SetEditMask(const AnsiString& mask) {
    if (mask == mask_)
        return;
    mask_ = mask;
    positions_.clear();
    saveLiterals_ = true;
    blank_ = '_';
    const std::string& s = mask.str();
    std::string qt;
    std::size_t i = 0;
    for (; i < s.size() && s[i] != ';'; ++i) {
        const char c = s[i];
        if (c == '\\' && i + 1 < s.size()) {
            // Taking the next character here also keeps an escaped ';' from ending the loop.
            const char lit = s[++i];
            positions_.push_back({true, lit});
            if (QtMeta(lit))
                qt += '\\';
            qt += lit;
        } else if (c == '<' && i + 1 < s.size() && s[i + 1] == '>') {
            // The pair ends case conversion, which the line edit writes as '!'. It is matched
            // before a lone '<', or it would become two directives.
            qt += '!';
            ++i;
        } else if (c == '>' || c == '<') {
            qt += c;
        } else if (c == '!') {
            // Where blanks of optional characters go: a directive that
            // takes no position, never a literal.
        } else if (char q = QtMaskChar(c)) {
            positions_.push_back({false, c});
            qt += q;
        } else {
            positions_.push_back({true, c});
            if (QtMeta(c))
                qt += '\\';
            qt += c;
        }
    }
    // Fields after the mask: save literals (0 or 1), then the blank character.
    if (i < s.size()) {
        const std::size_t next = s.find(';', i + 1);
        const std::string save =
            s.substr(i + 1, next == std::string::npos ? std::string::npos : next - i - 1);
        // Only "0" turns saving off; an empty field leaves it on.
        saveLiterals_ = save != "0";
        if (next != std::string::npos && next + 1 < s.size())
            blank_ = s[next + 1];
    }
    auto* line = static_cast<QLineEdit*>(vcl::detail::WidgetOf(this));
    // No positions means a plain edit; GetText and TextChanged make the same test before handing
    // over to TCustomEdit.
    if (positions_.empty()) {
        line->setInputMask(QString());
        return;
    }
    qt += ';';
    qt += blank_;
    line->setInputMask(QString::fromLatin1(qt.data(), static_cast<qsizetype>(qt.size())));
}

AnsiString TMaskEdit::EditText() const {
    return vcl::detail::FromQString(
        static_cast<QLineEdit*>(vcl::detail::WidgetOf(this))->displayText());
}

AnsiString TMaskEdit::GetText() const {
    if (positions_.empty())
        return TCustomEdit::GetText();
    // displayText keeps the blanks, so character i belongs to positions_[i]; text() would drop
    // them and shift the rest.
    const QString shown = static_cast<QLineEdit*>(vcl::detail::WidgetOf(this))->displayText();
    std::string out;
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        const QChar c = static_cast<qsizetype>(i) < shown.size() ? shown[static_cast<qsizetype>(i)]
                                                                 : QChar(blank_);
        if (positions_[i].literal) {
            if (saveLiterals_)
                out += positions_[i].ch;
            continue;
        }
        out += c == QChar(blank_) ? std::string(" ") : QString(c).toUtf8().toStdString();
    }
    // With mask "00/00;0;_", a display of "12/3_" gives "123 " and then "123"; with literals saved
    // it stays "12/3 ".
    if (!saveLiterals_)
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
    return AnsiString(out);
}

void TMaskEdit::TextChanged() {
    if (positions_.empty()) {
        TCustomEdit::TextChanged();
        return;
    }
    // Fill the positions in order; with saved literals the text carries them
    // too and they are matched where they stand.
    const QString text = vcl::detail::ToQString(text_);
    QString shown;
    qsizetype k = 0;
    for (const Position& p : positions_) {
        if (p.literal) {
            shown += QLatin1Char(p.ch);
            // k passes a literal only when the text has it, so under mask "00/00" both "12/34" and
            // "1234" show as "12/34".
            if (saveLiterals_ && k < text.size() && text[k] == QLatin1Char(p.ch))
                ++k;
            continue;
        }
        // Short text is padded with blanks and surplus text is dropped. A space becomes the blank
        // character, the reverse of GetText, so inner gaps keep their place.
        const QChar c = k < text.size() ? text[k++] : QChar(' ');
        shown += c == QLatin1Char(' ') ? QChar(blank_) : c;
    }
    static_cast<vcl::detail::EditHost*>(Host())->SetTextByCode(shown);
}
