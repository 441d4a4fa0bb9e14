// Registers the component's ProgIDs ("KOLT.Enterprise.4",
// "KOLT.CharacterConverter") with the factory registry. Programs and tests
// call it at start-up: a static registrar would be dropped from the static
// library. Calling it again is harmless.
#pragma once

void KoltRegisterFactories();

// The dispatch tables of every object of the component by interface name
// ("IAEnterprise" ... "IACharacterConverter"), for checking them against
// the contract; nullptr for an unknown name.
class CDispatchTable;
const CDispatchTable* KoltDispatchTableOf(const char* pszInterface);
