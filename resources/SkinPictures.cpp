/*
 * Looks up pictures and image lists by name in the generated tables, searching from the front so
 * that the first of equal names wins; the results point into those tables and are not copies.
 */
#include "resources/SkinPictures.h"

#include "resources/SkinData.h"

namespace {
template <typename T> const T* FindByName(std::span<const T> items, std::string_view name) {
    for (const T& item : items)
        if (name == item.name)
            return &item;
    return nullptr;
}
} // namespace

const SkinPicture* FindSkinPicture(std::string_view name) {
    return FindByName(skin_detail::Pictures(), name);
}

std::span<const SkinPicture> AllSkinPictures() {
    return skin_detail::Pictures();
}

const SkinImageList* FindSkinImageList(std::string_view name) {
    return FindByName(skin_detail::ImageLists(), name);
}

std::span<const SkinImageList> AllSkinImageLists() {
    return skin_detail::ImageLists();
}
