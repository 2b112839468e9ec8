#pragma once

#include <QStringList>

#include <memory>

class PreferencesStore;
class ProviderContainer;
class QQmlApplicationEngine;

/// Starts the application inside `engine`: installs the preferences store into `container`,
/// makes the container current and creates the root view. Returns false when the root view
/// cannot be created. `arguments` are the command-line arguments without the program path.
bool startQuorvanta(QQmlApplicationEngine &engine, ProviderContainer &container,
                    std::shared_ptr<PreferencesStore> preferences, const QStringList &arguments);
