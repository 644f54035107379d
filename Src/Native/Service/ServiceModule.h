// Module entry of the component: registration with the in-house library and the service class.
#pragma once

namespace Ambrel {

// Reports an internal error unless the in-house library is of the version the component is built for.
void checkKovraVersion(int version);

// The culture a host language code stands for, or null for codes without one.
const char16_t* cultureOfLanguage(int languageCode);

void InitializeModule();
void DeinitializeModule();

} // namespace Ambrel
