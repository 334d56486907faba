// Selecting a combo-box item by its stored value.

#include "UiTestSupport.h"

#include "ui/UtilityGui.h"

#include <cstdint>

namespace {

void* Value(std::intptr_t v) {
    return reinterpret_cast<void*>(v);
}

} // namespace

TEST(UtilityGui, ComboSelectByData) {
    TComboBox combo(nullptr);
    EXPECT_FALSE(ComboSelectByData(&combo, 0));
    EXPECT_EQ(combo.ItemIndex(), -1);

    // Texts that read as other values: the stored value decides.
    combo.Items()->AddObject("2", Value(1));
    combo.Items()->AddObject("1", Value(2));
    combo.Items()->AddObject("auto", Value(-1));
    combo.Items()->AddObject("again", Value(2));
    EXPECT_TRUE(ComboSelectByData(&combo, 2));
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_TRUE(ComboSelectByData(&combo, -1));
    EXPECT_EQ(combo.ItemIndex(), 2);

    // No match: the selection stays.
    EXPECT_FALSE(ComboSelectByData(&combo, 7));
    EXPECT_EQ(combo.ItemIndex(), 2);
}
