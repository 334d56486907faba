#pragma once
// The built-in skin: every picture of the skin form, drawn at build time and
// embedded in the program as encoded files (BMP, JPEG or PNG bytes).

#include <cstddef>
#include <span>
#include <string_view>

struct SkinPicture {
    const char* name;
    const unsigned char* data;
    std::size_t size;
    const char* format; // "bmp" | "jpg" | "png"
    int width;
    int height;
};

struct SkinImageList {
    const char* name;
    int width;
    int height;
    std::span<const SkinPicture> images;
};

// The picture of that exact name (case counts); nullptr when there is none.
const SkinPicture* FindSkinPicture(std::string_view name);
// The images of the skin form, in component order.
std::span<const SkinPicture> AllSkinPictures();

// The image list of that exact name; nullptr when there is none.
const SkinImageList* FindSkinImageList(std::string_view name);
// Every image list, in component order.
std::span<const SkinImageList> AllSkinImageLists();
