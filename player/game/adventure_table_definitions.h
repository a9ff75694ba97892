#pragma once

// Hands the layouts of the adventure document's 29 tables and of its Game
// root to the object database.  Call once at start-up, before the first
// document is made; later calls hand in the same definitions again.
void registerAdventureTableDefinitions();
