#include "object_parser.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

namespace xfile::detail {
namespace {

// Appending `more` values to `values` reallocates at most as often as
// appending them one by one: capacity still at least doubles.
void ReserveFor(std::vector<Value>& values, std::size_t more) {
  if (values.capacity() - values.size() >= more) return;
  values.reserve(std::max(values.size() + more, 2 * values.capacity()));
}

// `Tokens` is TextTokenizer or BinaryTokenizer (token.h lists what both offer).
template <class Tokens>
class ObjectParser {
 public:
  ObjectParser(Tokens& tokens, const ReadLimits& limits, Budget& budget, Document& document)
      : tokens_(tokens), limits_(limits), budget_(budget), document_(document) {}

  Status ParseAll() {
    while (true) {
      if (Status read = Advance(); !read) return read;
      switch (token_.kind) {
        case TokenKind::End: return {};
        case TokenKind::Template:
          if (Status skipped = SkipTemplate(); !skipped) return skipped;
          break;
        case TokenKind::Name: {
          if (Status charged = Charge(sizeof(std::unique_ptr<DataObject>)); !charged) return charged;
          auto object = std::make_unique<DataObject>();
          if (Status parsed = ParseObject(*object, 1); !parsed) return parsed;
          document_.objects.push_back(std::move(object));
          break;
        }
        default: return Fail("a data object or template expected");
      }
    }
  }

 private:
  // Overwrites token_, so text or values still needed must be copied out first.
  Status Advance() { return tokens_.Next(token_); }

  // Every part of the document is charged before it is stored.
  Status Charge(std::size_t bytes) {
    if (budget_.Charge(bytes)) return {};
    return OverBudget();
  }

  Error OverBudget() const { return Fail("the file builds more than the reader accepts for a file of its size"); }

  Error Fail(const std::string& what) const { return BadFile(what + " at " + tokens_.Position()); }

  Status Expect(TokenKind kind, const char* what) {
    if (Status read = Advance(); !read) return read;
    if (token_.kind != kind) return Fail(std::string(what) + " expected");
    return {};
  }

  // template Name { <guid> members and restrictions }. Nothing of it is
  // needed to read data objects, so only the name and the class id are kept.
  Status SkipTemplate() {
    if (Status named = Expect(TokenKind::Name, "a template name"); !named) return named;
    TemplateDeclaration declaration{.name = token_.text, .guid = std::nullopt};
    if (Status opened = Expect(TokenKind::OpenBrace, "'{' after the template name"); !opened) return opened;
    if (Status read = Advance(); !read) return read;
    if (token_.kind == TokenKind::Guid) {
      declaration.guid = token_.guid;
      if (Status next = Advance(); !next) return next;
    }
    int depth = 1;
    while (true) {
      if (token_.kind == TokenKind::End) return Fail("the template " + declaration.name + " is not closed");
      if (token_.kind == TokenKind::OpenBrace) ++depth;
      if (token_.kind == TokenKind::CloseBrace && --depth == 0) break;
      if (depth > limits_.maxDepth) return Fail("braces nested too deeply");
      if (Status next = Advance(); !next) return next;
    }
    if (Status charged = Charge(sizeof(TemplateDeclaration) + declaration.name.size()); !charged) return charged;
    document_.templates.push_back(std::move(declaration));
    return {};
  }

  // On entry token_ holds the template name of the object.
  Status ParseObject(DataObject& object, int depth) {
    if (depth > limits_.maxDepth) return Fail("data objects nested too deeply");
    if (++objectCount_ > limits_.maxObjects) return Fail("more data objects than the reader accepts");
    object.templateName = token_.text;
    if (Status read = Advance(); !read) return read;
    if (token_.kind == TokenKind::Name) {
      object.name = token_.text;
      if (Status next = Advance(); !next) return next;
    }
    if (token_.kind != TokenKind::OpenBrace) return Fail("'{' expected after " + object.templateName);
    if (Status charged = Charge(sizeof(DataObject) + object.templateName.size() + object.name.size()); !charged)
      return charged;
    if (Status read = Advance(); !read) return read;
    if (token_.kind == TokenKind::Guid) {
      object.guid = token_.guid;
      if (Status next = Advance(); !next) return next;
    }
    while (token_.kind != TokenKind::CloseBrace) {
      if (Status part = ParsePart(object, depth); !part) return part;
      if (Status next = Advance(); !next) return next;
    }
    return {};
  }

  // Counts and charges `count` values about to be stored. Where they break a
  // limit, fails as storing them one at a time would at the first value that
  // breaks one: the value count is checked before the budget.
  Status TakeValues(std::size_t count) {
    assert(valueCount_ <= limits_.maxValues);
    const std::size_t allowedByCount = limits_.maxValues - valueCount_;
    const std::size_t allowedByBudget = budget_.left() / sizeof(Value);
    if (count > allowedByCount || count > allowedByBudget) {
      if (allowedByCount <= allowedByBudget) return Fail("more values than the reader accepts");
      return OverBudget();
    }
    valueCount_ += count;
    if (Status charged = Charge(count * sizeof(Value)); !charged) return charged;
    return {};
  }

  Status AddValue(DataObject& object, Value value) {
    if (Status taken = TakeValues(1); !taken) return taken;
    object.values.push_back(value);
    return {};
  }

  // On entry token_ is a number; a binary list may hold more numbers after
  // it, which are taken here too.
  Status AddNumbers(DataObject& object) {
    const std::size_t rest = tokens_.ListLeft();
    if (Status taken = TakeValues(1 + rest); !taken) return taken;
    ReserveFor(object.values, 1 + rest);
    if (token_.kind == TokenKind::Integer)
      object.values.emplace_back(std::in_place_index<0>, token_.integer);
    else
      object.values.emplace_back(std::in_place_index<1>, token_.real);
    tokens_.AppendListTo(object.values, rest);
    return {};
  }

  Status ParsePart(DataObject& object, int depth) {
    switch (token_.kind) {
      case TokenKind::Integer:
      case TokenKind::Float: return AddNumbers(object);
      case TokenKind::String:
        if (Status charged = Charge(sizeof(std::string) + token_.text.size()); !charged) return charged;
        object.strings.push_back(token_.text);
        return AddValue(object, StringIndex{static_cast<std::uint32_t>(object.strings.size() - 1)});
      case TokenKind::Comma:
      case TokenKind::Semicolon: return {};
      case TokenKind::OpenBrace: return ParseReference(object);
      case TokenKind::Name: {
        if (Status charged = Charge(sizeof(DataChild)); !charged) return charged;
        DataChild child;
        child.owned = std::make_unique<DataObject>();
        if (Status parsed = ParseObject(*child.owned, depth + 1); !parsed) return parsed;
        object.children.push_back(std::move(child));
        return {};
      }
      case TokenKind::End: return Fail("the object " + object.templateName + " is not closed");
      default: return Fail("an unexpected token inside " + object.templateName);
    }
  }

  // { name }, { name <guid> } or { <guid> }; on entry token_ is the '{'.
  Status ParseReference(DataObject& object) {
    DataChild child;
    if (Status read = Advance(); !read) return read;
    if (token_.kind == TokenKind::Name) {
      child.referenceName = token_.text;
      if (Status next = Advance(); !next) return next;
    }
    if (token_.kind == TokenKind::Guid) {
      child.referenceGuid = token_.guid;
      if (Status next = Advance(); !next) return next;
    }
    if (child.referenceName.empty() && !child.referenceGuid) return Fail("a reference without a name");
    if (token_.kind != TokenKind::CloseBrace) return Fail("'}' expected to close a reference");
    if (Status charged = Charge(sizeof(DataChild) + child.referenceName.size()); !charged) return charged;
    object.children.push_back(std::move(child));
    return {};
  }

  Tokens& tokens_;
  const ReadLimits& limits_;
  Budget& budget_;
  Document& document_;
  Token token_;
  // Both counters run for the whole parse and are never reset.
  std::size_t objectCount_ = 0;
  std::size_t valueCount_ = 0;
};

// Calls `visit` for every object of the document, nested ones included,
// without recursion (nesting depth is capped, but this keeps stack use flat).
template <class Visit>
void ForEachOwnedObject(Document& document, Visit visit) {
  std::vector<DataObject*> pending;
  // Pushed in reverse because the stack gives back the last entry first; objects are thus visited
  // in file order, a parent before its children.
  for (auto it = document.objects.rbegin(); it != document.objects.rend(); ++it) pending.push_back(it->get());
  while (!pending.empty()) {
    DataObject* object = pending.back();
    pending.pop_back();
    visit(*object);
    // References are passed over, so an object is visited once, through its owner, and references
    // in a circle cannot loop here.
    for (auto it = object->children.rbegin(); it != object->children.rend(); ++it)
      if (it->owned) pending.push_back(it->owned.get());
  }
}

std::string GuidKey(const Guid& guid) { return guid.ToString(); }

}  // namespace

Status ParseObjects(TextTokenizer& tokens, const ReadLimits& limits, Budget& budget, Document& document) {
  return ObjectParser(tokens, limits, budget, document).ParseAll();
}

Status ParseObjects(BinaryTokenizer& tokens, const ReadLimits& limits, Budget& budget, Document& document) {
  return ObjectParser(tokens, limits, budget, document).ParseAll();
}

// Takes two passes: the first indexes every object, the second looks up the references, so an
// object may be referenced before it appears.
Status ResolveReferences(Document& document) {
  // The first object of a name wins, as it would for a reader that resolves
  // while it reads.
  std::unordered_map<std::string, const DataObject*> byName;
  std::unordered_map<std::string, const DataObject*> byGuid;
  ForEachOwnedObject(document, [&](DataObject& object) {
    // emplace leaves an existing entry alone; together with the visiting order this is what lets
    // the first object win.
    if (!object.name.empty()) byName.emplace(object.name, &object);
    if (object.guid) byGuid.emplace(GuidKey(*object.guid), &object);
  });
  Status result;
  ForEachOwnedObject(document, [&](DataObject& object) {
    for (DataChild& child : object.children) {
      // After the first failure the remaining references are skipped, so the error reported is the
      // earliest one in visiting order.
      if (!child.IsReference() || !result) continue;
      // A name that matches nothing does not fall back to the class id, even if the reference
      // carries one.
      if (!child.referenceName.empty()) {
        auto found = byName.find(child.referenceName);
        if (found != byName.end()) child.target = found->second;
      } else if (auto found = byGuid.find(GuidKey(*child.referenceGuid)); found != byGuid.end()) {
        child.target = found->second;
      }
      if (!child.target) {
        const std::string named =
            child.referenceName.empty() ? "<" + child.referenceGuid->ToString() + ">" : "'" + child.referenceName + "'";
        result = BadFile("a reference to the unknown object " + named + " inside " + object.templateName);
      }
    }
  });
  return result;
}

}  // namespace xfile::detail
