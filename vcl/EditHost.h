#pragma once
// Internal: the line-edit widget behind TEdit and TMaskEdit.

#include "vcl/StdCtrls.h"
#include "vcl/WidgetHost.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

namespace vcl::detail {

class EditHost : public WidgetHost {
public:
    explicit EditHost(TCustomEdit* edit);
    QLineEdit* Line() const { return line_; }
    // Bytes of the text as last accepted; typing may not grow it past the
    // edit's MaxLength.
    void NoteText();
    void Default(TMessage& m) override;
    bool typingRefused = false;

protected:
    bool Filter(QEvent* e, bool& result) override;

private:
    QLineEdit* line_;
    TCustomEdit* edit_;
};

} // namespace vcl::detail
