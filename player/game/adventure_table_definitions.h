#pragma once

// Hands the layouts of the adventure document's 29 tables and of its Game
// root to the object database, with the data upgrade, and lets the upgrade
// read picture files through the sprites.  Call once at start-up, before the
// first document is made; later calls hand in the same definitions again.
void registerAdventureTableDefinitions();

// The same without picture files: the upgrade leaves the cut rectangles of
// old screens and fonts unknown.  For programs that read games without the
// graphics library; nothing the tables list (ids, orders, names) changes.
void registerAdventureTableData();
