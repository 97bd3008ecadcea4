/*
 * Walks a record's field list and creates values for its empty optionals and record pointers. Fill
 * starts a Filler whose Record visits the fields and whose Value picks the action by kind, calling
 * Record again for nested records. The mode decides whether private fields are visited and whether
 * values already set are entered. Two stacks, of records and of their types, follow the path from
 * the root and stop endless recursion.
 */
#include "game/persistence/NullInitializer.h"

#include <algorithm>
#include <typeindex>
#include <vector>

namespace Game {
namespace {

// An empty optional of these kinds stays null: std::optional<int32_t> is left empty, while
// std::optional<std::string> becomes "".
bool IsPlainValue(ValueKind kind) {
    switch (kind) {
        case ValueKind::Int32:
        case ValueKind::Int64:
        case ValueKind::Float:
        case ValueKind::Double:
        case ValueKind::Bool:
        case ValueKind::Custom:
            return true;
        default:
            return false;
    }
}

class Filler {
public:
    explicit Filler(NullFillMode mode) : m_mode(mode) {}

    void Record(const RecordShape& shape, void* record) {
        // A record that holds itself (directly or through a cycle of pointers) is filled once.
        if (std::find(m_visiting.begin(), m_visiting.end(), record) != m_visiting.end()) return;
        // The stacks hold only the current path, so a record shared by two fields may be entered
        // from both.
        m_visiting.push_back(record);
        m_types.push_back(shape.type);
        for (const FieldShape& field : shape.fields) {
            // Computed fields have an empty access function, and calling it would throw.
            if (field.compute) continue;
            if (m_mode == NullFillMode::PublicNullFieldsOnly && !field.isPublic) continue;
            Value(*field.shape, field.access(record), true);
        }
        m_types.pop_back();
        m_visiting.pop_back();
    }

private:
    bool DescendsIntoSetValues() const { return m_mode == NullFillMode::AllFields; }
    // Creating a record of a type being filled would recurse forever (a node with a child node).
    bool WouldRecurse(const ValueShape& shape) const {
        // Strings and lists have no record function, so this test must come first. With A pointing
        // to B and B back to A, filling an A creates its B but leaves that B's pointer null.
        return shape.record &&
               std::find(m_types.begin(), m_types.end(), shape.record().type) != m_types.end();
    }

    // Only fields are created when null; list items and map entries are left as they are.
    void Value(const ValueShape& shape, void* value, bool isField) {
        switch (shape.kind) {
            case ValueKind::Optional:
                if (shape.hasValue(value)) {
                    if (DescendsIntoSetValues()) Value(*shape.element, shape.value(value), false);
                } else if (isField && !IsPlainValue(shape.element->kind) && !WouldRecurse(*shape.element)) {
                    Fresh(*shape.element, shape.emplace(value));
                }
                return;
            case ValueKind::RecordPointer:
                if (shape.hasValue(value)) {
                    if (DescendsIntoSetValues()) Record(shape.record(), shape.value(value));
                } else if (isField && shape.emplace && !WouldRecurse(shape)) {
                    // Reached only when the record type has a default constructor; otherwise
                    // emplace is unset and the pointer stays null.
                    Record(shape.record(), shape.emplace(value));
                }
                return;
            case ValueKind::Record:
                if (DescendsIntoSetValues()) Record(shape.record(), value);
                return;
            case ValueKind::Vector:
                if (!DescendsIntoSetValues()) return;
                for (size_t i = 0, n = shape.size(value); i < n; ++i)
                    Value(*shape.element, shape.at(value, i), false);
                return;
            case ValueKind::Map: {
                if (!DescendsIntoSetValues()) return;
                struct Context {
                    Filler* filler;
                    const ValueShape* element;
                };
                // forEach takes a plain function pointer, so the lambda cannot capture; the filler
                // and element shape travel through this local, which outlives the call.
                Context context{this, shape.element};
                shape.forEach(value, &context, [](void* raw, const std::string&, void* entry) {
                    auto* c = static_cast<Context*>(raw);
                    c->filler->Value(*c->element, entry, false);
                });
                return;
            }
            default:
                return;
        }
    }

    // A value just created for a null field is filled in depth in both modes.
    void Fresh(const ValueShape& shape, void* value) {
        if (shape.kind == ValueKind::Record) Record(shape.record(), value);
    }

    NullFillMode m_mode;
    std::vector<const void*> m_visiting;
    std::vector<std::type_index> m_types;
};

}  // namespace

void NullInitializer::Fill(const RecordShape& shape, void* record, NullFillMode mode) {
    Filler(mode).Record(shape, record);
}

}  // namespace Game
