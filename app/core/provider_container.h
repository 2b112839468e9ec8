#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class ProviderContainer;

/// A provider that must be overridden at start-up was read without its override.
class UnimplementedProviderError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

/// A named, global recipe for one shared object, created on first read and kept for the run.
template<typename T>
class Provider
{
public:
    using Factory = std::function<std::shared_ptr<T>(ProviderContainer &)>;

    Provider(const char *name, Factory factory)
        : m_name(name)
        , m_factory(std::move(factory))
    {}
    Provider(const Provider &) = delete;
    Provider &operator=(const Provider &) = delete;

    const char *name() const { return m_name; }
    std::shared_ptr<T> create(ProviderContainer &container) const { return m_factory(container); }

private:
    const char *m_name;
    Factory m_factory;
};

/// Holds the shared objects of one run. Objects are created on first read, in dependency order,
/// and destroyed in reverse order of creation when the container goes away.
class ProviderContainer
{
public:
    ProviderContainer();
    ~ProviderContainer();
    ProviderContainer(const ProviderContainer &) = delete;
    ProviderContainer &operator=(const ProviderContainer &) = delete;

    /// Replaces a provider's recipe with a ready-made value. Only before its first read.
    template<typename T>
    void overrideWith(const Provider<T> &provider, std::shared_ptr<T> value)
    {
        if (m_objects.contains(&provider)) {
            throw std::logic_error(std::string("provider already read: ") + provider.name());
        }
        store(&provider, std::move(value));
    }

    /// The provider's object, created now if this is the first read. Throws what the recipe
    /// throws, for example UnimplementedProviderError.
    template<typename T>
    std::shared_ptr<T> read(const Provider<T> &provider)
    {
        if (const auto found = m_objects.find(&provider); found != m_objects.end()) {
            return std::static_pointer_cast<T>(found->second);
        }
        if (!m_creating.insert(&provider).second) {
            throw std::logic_error(std::string("provider depends on itself: ") + provider.name());
        }
        std::shared_ptr<T> object;
        try {
            object = provider.create(*this);
        } catch (...) {
            m_creating.erase(&provider);
            throw;
        }
        m_creating.erase(&provider);
        store(&provider, object);
        return object;
    }

    /// The container of the running application (or of the running test), for code that
    /// cannot be handed one, such as QML singletons. Null when there is none.
    static ProviderContainer *current();
    /// Makes this container the current one until it is destroyed.
    void makeCurrent();

private:
    void store(const void *key, std::shared_ptr<void> object);

    std::unordered_map<const void *, std::shared_ptr<void>> m_objects;
    std::vector<const void *> m_creationOrder;
    std::unordered_set<const void *> m_creating;
};
