#pragma once
// Internal: the line-edit widget behind TEdit and TMaskEdit.

#include "vcl/StdCtrls.h"
#include "vcl/WidgetHost.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

namespace vcl::detail {

class ByteLimitValidator;

class EditHost : public WidgetHost {
public:
    explicit EditHost(TCustomEdit* edit);
    QLineEdit* Line() const { return line_; }
    // The text as last accepted; typing, pasting and dropping may not grow
    // it past the edit's MaxLength.
    void NoteText();
    void SetMaxBytes(int bytes);
    // Text set by code is never cut.
    void SetTextByCode(const QString& text);
    bool SettingByCode() const { return settingByCode_; }
    // An insertion was cut or refused: the edit's parent gets EN_MAXTEXT,
    // once per key press, or after a paste or drop.
    void NoteRefusal();
    void Default(TMessage& m) override;

protected:
    bool Filter(QEvent* e, bool& result) override;

private:
    ByteLimitValidator* Limit() const;
    void SendMaxText();

    QLineEdit* line_;
    TCustomEdit* edit_;
    bool inKeyPress_ = false;
    bool typingRefused_ = false;
    bool settingByCode_ = false;
};

} // namespace vcl::detail
