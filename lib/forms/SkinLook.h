// What a skinned control knows of its skin: the skin data it draws with and
// the name of its object there. Without either, the control keeps its plain
// look.
#pragma once

#include <string>

#include "lib/forms/SkinData.h"

namespace forms {

class TSkinLook {
public:
    explicit TSkinLook(std::string skinDataName) : SkinDataName(std::move(skinDataName)) {}

    TbsSkinData* SkinData = nullptr;
    std::string SkinDataName;

    // The object named SkinDataName, byte for byte; null for the plain look.
    const skin::SkinObject* SkinObject() const { return SkinObjectNamed(SkinDataName); }
    const skin::SkinObject* SkinObjectNamed(const std::string& name) const {
        return SkinData ? SkinData->Object(name) : nullptr;
    }
    // The object's font laid over `fallback`, or `fallback` without the object.
    TFont SkinFontOr(const TFont& fallback) const {
        const skin::SkinObject* object = SkinObject();
        return object ? TbsSkinData::Font(*object, fallback) : fallback;
    }
};

} // namespace forms
