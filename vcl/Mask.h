#pragma once
// The masked edit. An edit mask is the class library's "mask;save;blank":
// the mask characters L l A a C c 0 9 # for required and optional letters,
// letters or digits, characters and digits, > < and <> for case, \ to
// escape; any other character is a literal. Text returns the entered
// characters position by position: a position left blank reads as a space
// (trailing blanks dropped), and literals are left out unless the mask's
// save field is 1.

#include "vcl/StdCtrls.h"

#include <vector>

class TMaskEdit : public TCustomEdit {
public:
    explicit TMaskEdit(TComponent* AOwner);

    const AnsiString& EditMask() const { return mask_; }
    void SetEditMask(const AnsiString& mask);
    // The text as shown, with literals and blank characters.
    AnsiString EditText() const;

protected:
    AnsiString GetText() const override;
    void TextChanged() override;

private:
    struct Position {
        bool literal;
        char ch; // the literal, or the mask character
    };
    AnsiString mask_;
    std::vector<Position> positions_;
    bool saveLiterals_ = true;
    char blank_ = '_';
};
