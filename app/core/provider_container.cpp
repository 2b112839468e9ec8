/*
 * Keeps shared objects under their providers' addresses and records the order they were stored in,
 * which the destructor walks backwards.
 */
#include "provider_container.h"

namespace {
ProviderContainer *currentContainer = nullptr;
}

ProviderContainer::ProviderContainer() = default;

ProviderContainer::~ProviderContainer()
{
    // Later objects may use earlier ones until they are gone.
    for (auto it = m_creationOrder.rbegin(); it != m_creationOrder.rend(); ++it) {
        m_objects.erase(*it);
    }
    // A container made current later keeps its place when an older one is destroyed.
    if (currentContainer == this) {
        currentContainer = nullptr;
    }
}

ProviderContainer *ProviderContainer::current()
{
    return currentContainer;
}

void ProviderContainer::makeCurrent()
{
    currentContainer = this;
}

void ProviderContainer::store(const void *key, std::shared_ptr<void> object)
{
    m_objects.insert_or_assign(key, std::move(object));
    m_creationOrder.push_back(key);
}
