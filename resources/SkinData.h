#pragma once
// The tables of the generated source; reached through SkinPictures.h.

#include "resources/SkinPictures.h"

namespace skin_detail {
std::span<const SkinPicture> Pictures();
std::span<const SkinImageList> ImageLists();
} // namespace skin_detail
