// Finding a node of the profiler's tree by the text of the scope names on its path.
#pragma once

#include "Zelkor/core/debug/ZProfiler.h"

#include <initializer_list>
#include <string>

// The node at a path of scope names below the profiler's root; null when missing.
inline ZProfileNode* ProfileNodeAt(std::initializer_list<std::u16string> path) {
    ZProfileNode* node = &ZProfileManager::GetRoot();
    for (const std::u16string& name : path) {
        ZProfileNode* child = node->GetChild();
        while (child && child->GetName() != name)
            child = child->GetSibling();
        if (!child)
            return nullptr;
        node = child;
    }
    return node;
}
