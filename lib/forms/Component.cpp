/*
 * Links each component into its owner's list on construction and unlinks it on destruction, so the
 * lists stay in creation order.
 */
#include "lib/forms/Component.h"

#include <algorithm>

namespace forms {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_)
        owner_->components_.push_back(this);
}

TComponent::~TComponent() {
    // The last component created goes first, as the window's end sequence relies on.
    while (!components_.empty()) {
        TComponent* last = components_.back();
        // Cleared first so that the component being deleted does not search this list for itself.
        last->owner_ = nullptr;
        components_.pop_back();
        delete last;
    }
    if (owner_) {
        auto& siblings = owner_->components_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

// Looks at direct children only; the first match wins.
TComponent* TComponent::FindComponent(const std::string& name) const {
    for (TComponent* c : components_)
        if (c->Name == name)
            return c;
    return nullptr;
}

} // namespace forms
