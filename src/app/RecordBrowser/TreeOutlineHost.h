#pragma once

#include <QVariant>

#include <cstdint>

// What the tree needs that only the controller knows: whether its rows may show anything now, and storing a record
// dropped onto a type. The controller implements it.
class TreeOutlineHost {
public:
    virtual ~TreeOutlineHost() = default;

    // Rows show no text, icon or badge while this holds.
    virtual bool outlineHidesValues() = 0;
    // A record dropped onto a type takes the type; false when nothing changed.
    virtual bool outlineAcceptDrop(std::uint32_t item, const QVariantMap& type) = 0;
};
