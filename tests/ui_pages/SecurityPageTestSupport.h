#pragma once
// Shared by the tests of the wizard's credential pages: typing into a
// control as the user does, and reading a combo's item data.

#include "vcl/StdCtrls.h"
#include "vcl/WidgetHost.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <cstdint>
#include <vector>

namespace security_test {

// Each character as one key press (the page's key-press handler first).
inline void Type(TWinControl* control, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(vcl::detail::WidgetOf(control), &press);
    }
}

// Puts the cursor at the end of an edit's text, as a click into it would.
inline void CursorToEnd(TEdit* edit) {
    static_cast<QLineEdit*>(vcl::detail::WidgetOf(edit))->end(false);
}

// The values a combo box's items carry as their objects, in item order.
inline std::vector<int> ItemValues(TComboBox* combo) {
    std::vector<int> data;
    for (int i = 0; i < combo->Items()->Count(); ++i)
        data.push_back(
            static_cast<int>(reinterpret_cast<std::intptr_t>(combo->Items()->Objects(i))));
    return data;
}

inline int SelectedData(TComboBox* combo) {
    const int item = combo->ItemIndex();
    return item < 0
               ? -1
               : static_cast<int>(reinterpret_cast<std::intptr_t>(combo->Items()->Objects(item)));
}

} // namespace security_test
