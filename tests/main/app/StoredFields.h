#pragma once
// The numbers a project stores, reached through the file's layout: one changed by a step, and the
// record and place it lies in, for the matrices that change every stored field.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "main/model/ProjectFile.h"

namespace storedfields {

// A stored number changed: an int or flag by one step, a double by a tenth (at least 0.05).
inline bool Change(const StoredField& f)
{
    switch (f.kind) {
    case StoredField::kInt: ++*static_cast<std::int32_t*>(f.at); return true;
    case StoredField::kFlag: {
        unsigned char& b = *static_cast<unsigned char*>(f.at);
        b = b == 1 ? 0 : 1;
        return true;
    }
    case StoredField::kDouble: {
        double& v = *static_cast<double*>(f.at);
        v += std::max(std::fabs(v) * 0.1, 0.05);
        return true;
    }
    }
    return false;
}

// Changes the n-th stored number of `records` (counted in the file's layout order); its place,
// or null where that number is none of the records' own (a count the layout derives).
inline const void* ChangeNth(ProjectRecords& records, int nth)
{
    const void* where = nullptr;
    int n = 0;
    ForEachStoredField(records, [&](const StoredField& f) {
        if (n++ == nth && Change(f))
            where = f.at;
    });
    if (where < static_cast<const void*>(&records) || where >= static_cast<const void*>(&records + 1))
        return nullptr;
    return where;
}

// The record of the project a changed number lies in, and its place there: "kihon+24".
inline std::string Place(const ProjectRecords& r, const void* at)
{
    const char* p = static_cast<const char*>(at);
    std::string place;
    const auto in = [&](const char* name, const auto& record) {
        const char* begin = reinterpret_cast<const char*>(&record);
        if (place.empty() && p >= begin && p < begin + sizeof record)
            place = std::string(name) + "+" + std::to_string(p - begin);
    };
    in("kihon", r.kihon), in("soil", r.soil), in("kentou", r.kentou), in("load", r.load);
    in("keijyoTate", r.keijyoTate), in("morido", r.morido), in("keijyoYoko", r.keijyoYoko);
    in("tateLoad", r.tateLoad), in("tateVal", r.tateVal), in("yaita", r.yaita), in("tugite", r.tugite);
    in("tateHeni", r.tateHeni), in("kukei", r.kukei), in("yaitaInp", r.yaitaInp), in("elogP", r.elogP);
    in("logMv", r.logMv), in("logCv", r.logCv), in("tateOption", r.tateOption), in("tateModel", r.tateModel);
    in("waterN", r.waterN), in("waterE", r.waterE);
    return place.empty() ? "header" : place;
}

} // namespace storedfields
