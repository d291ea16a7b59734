/*
 * Turns a window description into live components under a form. The text is parsed into an object
 * tree, the form's own properties are set first, and then children are created depth first, each
 * looked up by class name and filled through its setters. A setter gets its typed value from a
 * TReader, which raises an error naming component and property when the value does not fit.
 * References to components not read yet wait in a shared list until the tree is complete, and
 * Loaded runs after that list is resolved.
 */
#include "lib/forms/FormLoader.h"

#include "lib/forms/AnsiText.h"
#include "lib/forms/Exceptions.h"
#include "lib/forms/Form.h"
#include "lib/forms/FormsClasses.h"

namespace forms {

using description::Value;

namespace {

// The table is built on first use, so a registration made during static initialisation finds it
// ready.
std::map<std::string, ClassInfo>& Classes() {
    static std::map<std::string, ClassInfo> classes;
    return classes;
}

using Pending = std::vector<TReader::PendingReference>;

class Loader {
public:
    Loader(TForm& form, LoadObserver* observer) : form_(form), observer_(observer) {}

    void Read(const description::Object& top) {
        // Checked before anything is written, so a description of another class leaves the form
        // untouched.
        if (top.className != form_.ClassName())
            throw EReadError("Window description is of " + top.className + ", not " +
                             form_.ClassName());
        form_.Name = top.name;
        form_.SetLoading(true);
        const ClassInfo* formClass = FindComponentClass("TForm");
        if (!formClass)
            throw EClassNotFound("Class TForm not found");
        SetProperties(form_, *formClass, top);
        ReadChildren(top, &form_);
        // Every component exists by now, so a name still not found is an error. The class is
        // checked inside assign, which raises if the target has the wrong one.
        for (const TReader::PendingReference& p : pending_) {
            TComponent* target = form_.FindComponent(p.target);
            if (!target)
                throw EReadError("Error reading " + p.where + ": component " + p.target +
                                 " not found");
            p.assign(target);
        }
        // The form's Loaded runs first, while the components are still marked as loading. A form
        // with an edit inside a panel gives form, edit, panel.
        LoadedOne(form_);
        for (TComponent* c : loadOrder_)
            LoadedOne(*c);
    }

private:
    void LoadedOne(TComponent& c) {
        c.SetLoading(false);
        c.Loaded();
        if (observer_)
            observer_->Loaded(c);
    }

    void SetProperties(TComponent& c, const ClassInfo& info, const description::Object& object) {
        for (const description::Property& p : object.properties) {
            auto setter = info.setters.find(p.name);
            TReader reader(form_, object.name, p.name);
            if (setter == info.setters.end())
                reader.Fail("property does not exist in " + info.className + " (line " +
                            std::to_string(p.line) + ")");
            // Without this list a reference to a later component would fail instead of waiting.
            // The reader ends with this turn of the loop, so a setter must not keep it.
            reader.pending = &pending_;
            setter->second(c, p.value, reader);
        }
    }

    void ReadChildren(const description::Object& object, TWinControl* parent) {
        for (const description::Object& child : object.children) {
            const ClassInfo* info = FindComponentClass(child.className);
            if (!info)
                throw EClassNotFound("Class " + child.className + " not found (" + child.name +
                                     ", line " + std::to_string(child.line) + ")");
            // Names share one space across the whole window, however deep the nesting, because
            // references are looked up by name alone.
            if (form_.FindComponent(child.name))
                throw EReadError("A component named " + child.name + " already exists");
            // The form is the owner at every depth; the nesting decides just the parent, set
            // below.
            TComponent* c = info->create(&form_);
            c->Name = child.name;
            c->SetLoading(true);
            if (auto* control = dynamic_cast<TControl*>(c)) {
                if (!parent)
                    throw EReadError(child.name + " is a control inside a non-visual component");
                control->SetParent(parent);
            }
            form_.BindField(child.name, c);
            // The observer sees the component with its name and parent, but before its properties
            // are read.
            if (observer_)
                observer_->Created(*c);
            SetProperties(*c, *info, child);
            // The cast gives null for a component that cannot hold controls; non-visual children
            // are still accepted there, and a control raises.
            ReadChildren(child, dynamic_cast<TWinControl*>(c));
            // Added after its own children, so inner components get Loaded before the one around
            // them.
            loadOrder_.push_back(c);
        }
    }

    TForm& form_;
    LoadObserver* observer_;
    Pending pending_;
    std::vector<TComponent*> loadOrder_;
};

} // namespace

void RegisterComponentClass(ClassInfo info) {
    RegisterFormsClasses();
    std::string name = info.className;
    Classes()[name] = std::move(info);
}

// Null for an unknown class. The pointer survives later registrations, since map entries do not
// move; registering the same name again changes the entry it points to.
const ClassInfo* FindComponentClass(const std::string& className) {
    RegisterFormsClasses();
    auto it = Classes().find(className);
    return it == Classes().end() ? nullptr : &it->second;
}

// ---- TReader ----

TReader::TReader(TForm& root, const std::string& componentName, const std::string& propertyName)
    : root_(root), component_(componentName), property_(propertyName) {}

void TReader::Fail(const std::string& what) const {
    throw EReadError("Error reading " + Where() + ": " + what);
}

void TReader::Expect(const Value& v, Value::Kind kind) const {
    if (v.kind != kind)
        Fail(std::string(description::KindName(kind)) + " expected, not " +
             description::KindName(v.kind));
}

int TReader::Integer(const Value& v) const {
    Expect(v, Value::Kind::Integer);
    return static_cast<int>(v.integer);
}

bool TReader::Boolean(const Value& v) const {
    // Booleans arrive as identifiers, matched by exact case: True has index 1, and true in lower
    // case raises.
    return Enum(v, {"False", "True"}) == 1;
}

std::string TReader::Text(const Value& v) const {
    Expect(v, Value::Kind::String);
    return AnsiText(v.text);
}

std::vector<std::string> TReader::Texts(const Value& v) const {
    Expect(v, Value::Kind::Strings);
    std::vector<std::string> out;
    for (const std::u16string& t : v.texts)
        out.push_back(AnsiText(t));
    return out;
}

std::string TReader::Identifier(const Value& v) const {
    Expect(v, Value::Kind::Identifier);
    return v.identifier;
}

// Callers cast the index to an enumeration, so the order of names matters: alBottom in alNone,
// alTop, alBottom gives 2.
int TReader::Enum(const Value& v, std::initializer_list<const char*> names) const {
    std::string name = Identifier(v);
    int index = 0;
    for (const char* n : names) {
        if (name == n)
            return index;
        ++index;
    }
    Fail("unknown value " + name);
}

std::vector<std::string> TReader::Set(const Value& v) const {
    Expect(v, Value::Kind::Set);
    return v.set;
}

std::string TReader::Bytes(const Value& v) const {
    Expect(v, Value::Kind::Binary);
    return v.bytes;
}

TColor TReader::Color(const Value& v) const {
    if (v.kind == Value::Kind::Integer)
        return static_cast<TColor>(v.integer);
    try {
        return ColorFromName(Identifier(v));
    } catch (const EReadError& e) {
        Fail(e.Message());
    }
}

TNotifyEvent TReader::NotifyHandler(const Value& v) const {
    // Handlers are looked up in the form, whichever component has the event, and at once: a
    // missing one is never deferred.
    TNotifyEvent handler = root_.NotifyHandler(Identifier(v));
    if (!handler)
        Fail(std::string("no handler ") + v.identifier + " in " + root_.ClassName());
    return handler;
}

TKeyEvent TReader::KeyHandler(const Value& v) const {
    TKeyEvent handler = root_.KeyHandler(Identifier(v));
    if (!handler)
        Fail(std::string("no key handler ") + v.identifier + " in " + root_.ClassName());
    return handler;
}

void TReader::ReferenceByName(const std::string& name, std::function<void(TComponent*)> assign) {
    // A component is found as soon as it has its name, so the target may still lack properties of
    // its own.
    if (TComponent* now = root_.FindComponent(name)) {
        assign(now);
        return;
    }
    if (!pending)
        Fail("reference to " + name + " outside loading");
    pending->push_back({name, Where(), std::move(assign)});
}

// ---- the whole ----

void ReadComponent(TForm& form, const std::string& descriptionText, LoadObserver* observer) {
    Loader(form, observer).Read(description::Parse(descriptionText));
}

std::string DescriptionResource(const char* name) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC resource = FindResourceA(module, name, MAKEINTRESOURCEA(10)); // RT_RCDATA
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        throw EReadError(std::string("Resource ") + name + " not found");
    // The size comes from the resource, because its data has no guaranteed closing zero.
    return std::string(static_cast<const char*>(data), SizeofResource(module, resource));
}

} // namespace forms
