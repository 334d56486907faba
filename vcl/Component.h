#pragma once
// Root of the class library's object tree. A component belongs to its Owner,
// which destroys it; that ownership is kept apart from where a control is
// shown (its Parent).

#include "vcl/AnsiString.h"

#include <functional>
#include <vector>

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    const AnsiString& Name() const { return name_; }
    void SetName(const AnsiString& name) { name_ = name; }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    // Owned components in creation order.
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const;
    // The owned component of that name (ASCII case-insensitive), or null.
    TComponent* FindComponent(const AnsiString& name) const;

    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    // Destroys the owned components, the last created first.
    void DestroyComponents();

    // True while the destructor runs.
    bool Destroying() const { return destroying_; }

protected:
    void SetDestroying() { destroying_ = true; }

private:
    TComponent* owner_ = nullptr;
    AnsiString name_;
    int tag_ = 0;
    bool destroying_ = false;
    std::vector<TComponent*> components_;
};
