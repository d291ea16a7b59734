// Builds a form from its window description: creates each component by its
// class name, sets its properties through the class's table of named setters,
// resolves references to components read later, then runs every Loaded.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "lib/forms/Control.h"
#include "lib/forms/Exceptions.h"
#include "lib/forms/WindowDescription.h"

namespace forms {

class TForm;
class TReader;

using Setter =
    std::function<void(TComponent& component, const description::Value& value, TReader& reader)>;

struct ClassInfo {
    std::string className;
    std::function<TComponent*(TComponent* owner)> create;
    std::map<std::string, Setter> setters;
};

// The classes the loader knows: this library's own, and those registered by
// the program. A class registered twice keeps the last entry.
void RegisterComponentClass(ClassInfo info);
const ClassInfo* FindComponentClass(const std::string& className);

// A typed way to fill a ClassInfo: setters receive the component as a T&.
template <class T> class ClassBuilder {
public:
    explicit ClassBuilder(const char* className) {
        info_.className = className;
        if constexpr (!std::is_abstract_v<T>)
            info_.create = [](TComponent* owner) -> TComponent* { return new T(owner); };
    }
    ClassBuilder& Set(const char* property,
                      std::function<void(T&, const description::Value&, TReader&)> set) {
        info_.setters[property] = [set](TComponent& c, const description::Value& v, TReader& r) {
            set(static_cast<T&>(c), v, r);
        };
        return *this;
    }
    void Register() { RegisterComponentClass(std::move(info_)); }

private:
    ClassInfo info_;
};

// Setters shared by every control (place, alignment, tab order, font, colour)
// and by every font property.
template <class T> void AddControlSetters(ClassBuilder<T>& builder);
template <class T>
void AddFontSetters(ClassBuilder<T>& builder, const std::string& prefix, TFont T::*font);

// What setters use to read a value. Wrong kinds raise EReadError.
class TReader {
public:
    TReader(TForm& root, const std::string& componentName, const std::string& propertyName);

    int Integer(const description::Value& v) const;
    bool Boolean(const description::Value& v) const;
    // A text in the ANSI code page; the description holds it as UTF-16.
    std::string Text(const description::Value& v) const;
    std::vector<std::string> Texts(const description::Value& v) const;
    std::string Identifier(const description::Value& v) const;
    // One of the names listed; its index.
    int Enum(const description::Value& v, std::initializer_list<const char*> names) const;
    std::vector<std::string> Set(const description::Value& v) const;
    std::string Bytes(const description::Value& v) const;
    TColor Color(const description::Value& v) const;
    TNotifyEvent NotifyHandler(const description::Value& v) const;
    TKeyEvent KeyHandler(const description::Value& v) const;

    // A reference to another component of the window: assigned at once when
    // that component has been read, else once the whole description has.
    template <class T> void Reference(const description::Value& v, std::function<void(T*)> assign) {
        std::string target = Identifier(v);
        std::string where = Where();
        ReferenceByName(target, [assign, target, where](TComponent* c) {
            T* typed = dynamic_cast<T*>(c);
            if (!typed)
                throw EReadError(where + ": " + target + " has the wrong class");
            assign(typed);
        });
    }

    [[noreturn]] void Fail(const std::string& what) const;
    std::string Where() const { return component_ + "." + property_; }

    // Set by the loader while reading.
    struct PendingReference {
        std::string target;
        std::string where;
        std::function<void(TComponent*)> assign;
    };
    std::vector<PendingReference>* pending = nullptr;

private:
    void ReferenceByName(const std::string& name, std::function<void(TComponent*)> assign);
    void Expect(const description::Value& v, description::Value::Kind kind) const;

    TForm& root_;
    std::string component_;
    std::string property_;
};

// Notified of each component as it is created and as it finishes loading.
class LoadObserver {
public:
    virtual ~LoadObserver() = default;
    virtual void Created(TComponent& component) = 0;
    virtual void Loaded(TComponent& component) = 0;
};

// Reads the description into form, whose class must be its root object's.
// When this raises, the caller destroys the form and with it what was built.
void ReadComponent(TForm& form, const std::string& descriptionText,
                   LoadObserver* observer = nullptr);
// The text of a description stored in the executable (RCDATA).
std::string DescriptionResource(const char* name);

template <class T>
void AddFontSetters(ClassBuilder<T>& b, const std::string& prefix, TFont T::*font) {
    using description::Value;
    b.Set((prefix + ".Name").c_str(),
          [font](T& c, const Value& v, TReader& r) { (c.*font).Name = r.Text(v); });
    b.Set((prefix + ".Height").c_str(),
          [font](T& c, const Value& v, TReader& r) { (c.*font).Height = r.Integer(v); });
    b.Set((prefix + ".Color").c_str(),
          [font](T& c, const Value& v, TReader& r) { (c.*font).Color = r.Color(v); });
    b.Set((prefix + ".Charset").c_str(), [font](T& c, const Value& v, TReader& r) {
        (c.*font).Charset =
            r.Enum(v, {"ANSI_CHARSET", "DEFAULT_CHARSET"}) == 0 ? ANSI_CHARSET : DEFAULT_CHARSET;
    });
    b.Set((prefix + ".Style").c_str(), [font](T& c, const Value& v, TReader& r) {
        (c.*font).Bold = false;
        for (const std::string& s : r.Set(v)) {
            if (s != "fsBold")
                r.Fail("unknown font style " + s);
            (c.*font).Bold = true;
        }
    });
}

template <class T> void AddControlSetters(ClassBuilder<T>& b) {
    using description::Value;
    b.Set("Left", [](T& c, const Value& v, TReader& r) { c.Left = r.Integer(v); });
    b.Set("Top", [](T& c, const Value& v, TReader& r) { c.Top = r.Integer(v); });
    b.Set("Width", [](T& c, const Value& v, TReader& r) { c.Width = r.Integer(v); });
    b.Set("Height", [](T& c, const Value& v, TReader& r) { c.Height = r.Integer(v); });
    b.Set("Visible", [](T& c, const Value& v, TReader& r) { c.Visible = r.Boolean(v); });
    b.Set("ParentFont", [](T& c, const Value& v, TReader& r) { c.ParentFont = r.Boolean(v); });
    b.Set("Color", [](T& c, const Value& v, TReader& r) { c.Color = r.Color(v); });
    b.Set("Align", [](T& c, const Value& v, TReader& r) {
        c.Align = static_cast<TAlign>(
            r.Enum(v, {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"}));
    });
    AddFontSetters<T>(b, "Font", &T::Font);
    if constexpr (std::is_base_of_v<TWinControl, T>) {
        b.Set("TabOrder", [](T& c, const Value& v, TReader& r) { c.TabOrder = r.Integer(v); });
        b.Set("TabStop", [](T& c, const Value& v, TReader& r) { c.TabStop = r.Boolean(v); });
    }
}

} // namespace forms
