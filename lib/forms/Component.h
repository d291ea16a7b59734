// TComponent: the owner tree that every part of the window hangs in. An owner
// destroys what it owns, the last created first; the description loader calls
// Loaded on each component once the whole window description has been read.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace forms {

class TComponent;

// Event with only a sender, as the handlers of the window receive it.
using TNotifyEvent = std::function<void(TComponent* sender)>;

class TComponent {
public:
    explicit TComponent(TComponent* owner = nullptr);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    // The class name as the platform spells it ("TDdeClientConv"); boxes and
    // the description loader use it.
    virtual const char* ClassName() const = 0;

    // Runs once after the whole description has been read and its references
    // resolved. The base does nothing.
    virtual void Loaded() {}

    // Set by the description loader while it reads this component's settings,
    // cleared just before its Loaded runs. A setting that reaches outside the
    // program (a connection's Connected) only remembers its value meanwhile.
    bool Loading() const { return loading_; }
    void SetLoading(bool loading) { loading_ = loading; }

    std::string Name;

    TComponent* Owner() const { return owner_; }
    const std::vector<TComponent*>& Components() const { return components_; }
    TComponent* FindComponent(const std::string& name) const;

private:
    TComponent* owner_;
    std::vector<TComponent*> components_;
    bool loading_ = false;
};

} // namespace forms
