#pragma once
// Assets by resource path: "Folder/Sub/name", '/' separated, no extension, relative to
// <assetDir>/Resources. Text comes from files, clips from the clip list or .wav files, and
// templates and other typed assets are registered by code. A path that is absolute or has
// a ".." segment never loads.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "engine/audio.h"
#include "engine/runtime.h"

namespace engine {

struct TextAsset {
    std::string name;
    std::string text;
};

class Resources {
  public:
    explicit Resources(Runtime& rt);

    // A code-registered TextAsset first, then <path>.txt, .csv or .json (first that exists).
    // A leading UTF-8 byte order mark is dropped. Loaded files are kept for later calls.
    std::shared_ptr<const TextAsset> LoadText(std::string_view path);
    // A code-registered AudioClip first, then a name in Resources/clips.txt, then <path>.wav.
    // The same path gives the same clip object. When clips.txt can't be used (see TextProblem)
    // the built-in text "clips" stands in for it, and a notice says so.
    ClipRef LoadClip(std::string_view path);

    // Why the text file of `path` can't be used, "" when it can: "is missing", "is not a
    // file", "can't be read", "is empty" or "is not text" (a NUL byte or bad UTF-8). `file`
    // gets the file looked at (<path><usual> when there is none).
    std::string TextProblem(std::string_view path, std::string* file = nullptr,
                            std::string_view usual = ".txt") const;
    // The text the game ships at `path`, built into it, for when the file can't be used.
    void SetBuiltInText(std::string path, std::string text);
    std::shared_ptr<const TextAsset> BuiltInText(std::string_view path) const;

    void RegisterTemplate(std::string path, Template t);
    // Stays valid for the run; registering the path again changes what it points at.
    const Template* LoadTemplate(std::string_view path) const;

    template <class T>
    void Register(std::string path, std::shared_ptr<const T> asset) {
        if (!Accept(path)) return;
        typed_.insert_or_assign(std::move(path),
                                Typed{std::type_index(typeid(T)), std::move(asset)});
    }
    // Null when nothing is registered at the path or it holds another type.
    template <class T>
    std::shared_ptr<const T> Load(std::string_view path) const {
        if (!Accept(path)) return nullptr;
        auto it = typed_.find(path);
        if (it == typed_.end() || it->second.type != std::type_index(typeid(T))) return nullptr;
        return std::static_pointer_cast<const T>(it->second.asset);
    }

    // Relative, '/' separated, no empty, "." or ".." segments, no backslash or NUL.
    static bool ValidPath(std::string_view path);
    const std::string& root() const { return root_; }

  private:
    struct Typed {
        std::type_index type;
        std::shared_ptr<const void> asset;
    };
    bool Accept(std::string_view path) const;  // ValidPath, logging a refusal
    void ReadClipList();

    Runtime& rt_;
    std::string root_;  // <assetDir>/Resources
    std::map<std::string, std::shared_ptr<const TextAsset>, std::less<>> texts_;
    std::map<std::string, std::shared_ptr<const TextAsset>, std::less<>> builtIn_;
    std::map<std::string, ClipRef, std::less<>> clips_;
    bool clipListRead_ = false;
    std::map<std::string, Template, std::less<>> templates_;
    std::map<std::string, Typed, std::less<>> typed_;
};

}  // namespace engine
