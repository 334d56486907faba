/*
 * Builds two user messages by putting a quoted value into a template from the string file, or into
 * the default text given here. UnreadNameText appends the whole of StoreUnreadText, so a refused
 * name comes with its reason.
 */
#include "ui/pages/StoreMessage.h"

#include "core/Udefine.h"
#include "ui/UFormMsgBox.h"

AnsiString StoreUnreadText() {
    const AnsiString templ = GlobalVar.TextRead(
        "Message", "ErStoreUnread",
        "Some stored profiles could not be read: the wireless library's profile folder\\n"
        "for the profile root %s could not be read completely. They are kept,\\n"
        "but no new or renamed profile can be stored until they can be read.\\n"
        "Restore read access to that folder, then restart the utility.");
    return FillPlaceholder(templ, "'" + GlobalVar.ProfRoot + "'");
}

AnsiString UnreadNameText(const AnsiString& name) {
    const AnsiString templ = GlobalVar.TextRead(
        "Message", "ErUnreadProfName",
        "%s is the name of a stored profile that could not be read.\\nPlease enter another name.");
    // The joint is a backslash and an n, as in the templates, not a real line break.
    return FillPlaceholder(templ, "'" + name + "'") + "\\n" + StoreUnreadText();
}
