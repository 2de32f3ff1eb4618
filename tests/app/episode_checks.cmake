# The episode's checks, level by level (see episode_check in tests/CMakeLists.txt): the
# reference bridge (the one that earns the badge), the first sound bridge a player builds,
# the empty bridge, the naive straight deck and the worse bridges a player tries, each
# failing for the reason it names: where a bridge breaks, "broken" counts the links.

# 1 First Planks: a short deck. The tutorial's outline (four planks resting on a post from the
# rock) holds; the deck alone holds too and earns the badge; eight short planks break, as the
# tutorial says when a plank breaks.
episode_check(Sandbox_01_reference Sandbox_01 ${PROJECT_SOURCE_DIR}/content/bridges/Sandbox_01.bridge ""
  "finished. criteria 1/1. cost 820. kills 0. broken 0. steps [0-9]+.*status 0"
  --screenshot ${CMAKE_BINARY_DIR}/verify_Sandbox_01.png)
episode_check(Sandbox_01_outline_holds Sandbox_01 ${PROJECT_SOURCE_DIR}/content/Resources/TutorialBridges/FirstPlanks.bridge ""
  "finished. criteria 1/1. cost 1030. kills 0. broken 0. steps [0-9]+.*status 0")
episode_check(Sandbox_01_short_planks_break Sandbox_01 ${EPISODE_BRIDGES}/Sandbox_01_short_planks.bridge ""
  "failed .a survivor fell into a death area: SurvivorB.. criteria 0/1. cost 870. kills 0. broken [1-9][0-9]*. steps [0-9]+.*status 1")
episode_check(Sandbox_01_empty_fails Sandbox_01 ${EPISODE_BRIDGES}/empty.bridge ""
  "failed .a survivor fell into a death area: SurvivorA.. criteria 0/1. cost 0. kills 0. broken 0. steps [0-9]+.*status 1")

# 2 Triangles: no deck of wood carries two survivors over 12 units; triangles under it do. The
# water runs just below the deck, so a deck hung low (a chain that would hold) drowns them.
episode_check(Meadow_02_reference Meadow_02 ${PROJECT_SOURCE_DIR}/content/bridges/Meadow_02.bridge ""
  "finished. criteria 1/1. cost 3396. kills 0. broken 0. steps [0-9]+.*status 0"
  --screenshot ${CMAKE_BINARY_DIR}/verify_Meadow_02.png)
episode_check(Meadow_02_first_truss_finishes Meadow_02 ${EPISODE_BRIDGES}/Meadow_02_first.bridge ""
  "finished. criteria 1/1. cost 4002. kills 0. broken 0. steps [0-9]+.*status 0")
episode_check(Meadow_02_empty_fails Meadow_02 ${EPISODE_BRIDGES}/empty.bridge ""
  "failed .a survivor fell into a death area: SurvivorA.. criteria 0/1. cost 0. kills 0. broken 0. steps [0-9]+.*status 1")
episode_check(Meadow_02_naive_deck_breaks Meadow_02 ${EPISODE_BRIDGES}/Meadow_02_naive.bridge ""
  "failed .a survivor fell into a death area: SurvivorB.. criteria 0/1. cost 1230. kills 0. broken [1-9][0-9]*. steps [0-9]+.*status 1")
episode_check(Meadow_02_hung_deck_drowns Meadow_02 ${EPISODE_BRIDGES}/Meadow_02_hung_deck.bridge ""
  "failed .a survivor fell into a death area: SurvivorA.. criteria 0/1. cost 1288. kills 0. broken 0. steps [0-9]+.*status 1")
episode_check(Meadow_02_short_planks_break Meadow_02 ${EPISODE_BRIDGES}/Meadow_02_short_planks.bridge ""
  "failed .a survivor fell into a death area: SurvivorB.. criteria 0/1. cost 1250. kills 0. broken [1-9][0-9]*. steps [0-9]+.*status 1")

# 3 From Below: the rock's post carries the middle; struts alone do not, and a deck hung low
# drowns them (the water runs just below the deck).
episode_check(Meadow_03_reference Meadow_03 ${PROJECT_SOURCE_DIR}/content/bridges/Meadow_03.bridge ""
  "finished. criteria 1/1. cost 1850. kills 0. broken 0. steps [0-9]+.*status 0"
  --screenshot ${CMAKE_BINARY_DIR}/verify_Meadow_03.png)
episode_check(Meadow_03_first_bridge_finishes Meadow_03 ${EPISODE_BRIDGES}/Meadow_03_first.bridge ""
  "finished. criteria 1/1. cost 2298. kills 0. broken 0. steps [0-9]+.*status 0")
episode_check(Meadow_03_empty_fails Meadow_03 ${EPISODE_BRIDGES}/empty.bridge ""
  "failed .a survivor fell into a death area: SurvivorA.. criteria 0/1. cost 0. kills 0. broken 0. steps [0-9]+.*status 1")
episode_check(Meadow_03_naive_deck_breaks Meadow_03 ${EPISODE_BRIDGES}/Meadow_03_naive.bridge ""
  "failed .a survivor fell into a death area: SurvivorB.. criteria 0/1. cost 1650. kills 0. broken [1-9][0-9]*. steps [0-9]+.*status 1")
episode_check(Meadow_03_struts_only_break Meadow_03 ${EPISODE_BRIDGES}/Meadow_03_struts_only.bridge ""
  "failed .a survivor fell into a death area: SurvivorA.. criteria 0/1. cost 2098. kills 0. broken [1-9][0-9]*. steps [0-9]+.*status 1")
episode_check(Meadow_03_hung_deck_drowns Meadow_03 ${EPISODE_BRIDGES}/Meadow_03_hung_deck.bridge ""
  "failed .a survivor fell into a death area: SurvivorA.. criteria 0/1. cost 1698. kills 0. broken 0. steps [0-9]+.*status 1")

# 4 Hanging On: cables from the high anchors; a steel deck is over the budget, and a deck hung
# low drowns them.
episode_check(Meadow_04_reference Meadow_04 ${PROJECT_SOURCE_DIR}/content/bridges/Meadow_04.bridge ""
  "finished. criteria 1/1. cost 1786. kills 0. broken 0. steps [0-9]+.*status 0"
  --screenshot ${CMAKE_BINARY_DIR}/verify_Meadow_04.png)
episode_check(Meadow_04_first_bridge_finishes Meadow_04 ${EPISODE_BRIDGES}/Meadow_04_first.bridge ""
  "finished. criteria 1/1. cost 2406. kills 0. broken 0. steps [0-9]+.*status 0")
episode_check(Meadow_04_empty_fails Meadow_04 ${EPISODE_BRIDGES}/empty.bridge ""
  "failed .a survivor fell into a death area: SurvivorA.. criteria 0/1. cost 0. kills 0. broken 0. steps [0-9]+.*status 1")
episode_check(Meadow_04_naive_deck_breaks Meadow_04 ${EPISODE_BRIDGES}/Meadow_04_naive.bridge ""
  "failed .a survivor fell into a death area: SurvivorB.. criteria 0/1. cost 1230. kills 0. broken [1-9][0-9]*. steps [0-9]+.*status 1")
episode_check(Meadow_04_hung_deck_drowns Meadow_04 ${EPISODE_BRIDGES}/Meadow_04_hung_deck.bridge ""
  "failed .a survivor fell into a death area: SurvivorA.. criteria 0/1. cost 1288. kills 0. broken 0. steps [0-9]+.*status 1")
episode_check(Meadow_04_one_cable_breaks Meadow_04 ${EPISODE_BRIDGES}/Meadow_04_one_cable.bridge ""
  "failed .a survivor fell into a death area: SurvivorB.. criteria 0/1. cost 1518. kills 0. broken [1-9][0-9]*. steps [0-9]+.*status 1")
episode_check(Meadow_04_steel_deck_over_budget Meadow_04 ${EPISODE_BRIDGES}/Meadow_04_steel_deck.bridge ""
  "failed .line 10: the link J2-A1 was refused .too long, overlapping or over budget... criteria 0/1. cost 2020.*status 1")

# 5 Steel Where It Counts: four survivors over 14 units, rapids in the middle where nothing can be
# built (no belly, no hung deck). Every wooden deck breaks, struts or not; steel carries them, on
# wooden struts for the badge. The steel must run the whole deck: a wooden middle breaks where the
# survivors weigh, wooden ends under the whole deck's pull; steel alone sags too deep to walk out of.
episode_check(Meadow_05_reference Meadow_05 ${PROJECT_SOURCE_DIR}/content/bridges/Meadow_05.bridge ""
  "finished. criteria 1/1. cost 4106. kills 0. broken 0. steps [0-9]+.*status 0"
  --screenshot ${CMAKE_BINARY_DIR}/verify_Meadow_05.png)
episode_check(Meadow_05_first_bridge_finishes Meadow_05 ${EPISODE_BRIDGES}/Meadow_05_first.bridge ""
  "finished. criteria 1/1. cost 4954. kills 0. broken 0. steps [0-9]+.*status 0")
episode_check(Meadow_05_empty_fails Meadow_05 ${EPISODE_BRIDGES}/empty.bridge ""
  "failed .a survivor fell into a death area: SurvivorA.. criteria 0/1. cost 0. kills 0. broken 0. steps [0-9]+.*status 1")
episode_check(Meadow_05_naive_deck_breaks Meadow_05 ${EPISODE_BRIDGES}/Meadow_05_naive.bridge ""
  "failed .a survivor fell into a death area: SurvivorC.. criteria 0/1. cost 1440. kills 0. broken [1-9][0-9]*. steps [0-9]+.*status 1")
episode_check(Meadow_05_wood_on_struts_breaks Meadow_05 ${EPISODE_BRIDGES}/Meadow_05_wood_struts.bridge ""
  "failed .step limit reached.. criteria 0/1. cost 2016. kills 0. broken [1-9][0-9]*. steps 1500.*status 1" --max-steps 1500)
episode_check(Meadow_05_wood_on_steel_struts_breaks Meadow_05 ${EPISODE_BRIDGES}/Meadow_05_wood_on_steel_struts.bridge ""
  "failed .step limit reached.. criteria 0/1. cost 2864. kills 0. broken [1-9][0-9]*. steps 1500.*status 1" --max-steps 1500)
episode_check(Meadow_05_wooden_belly_refused Meadow_05 ${EPISODE_BRIDGES}/Meadow_05_wooden_belly.bridge ""
  "failed .line 26: the link J7-J8 was refused .too long, overlapping or over budget... criteria 0/1. cost 1694.*status 1")
episode_check(Meadow_05_wooden_ends_break Meadow_05 ${EPISODE_BRIDGES}/Meadow_05_wood_ends.bridge ""
  "failed .step limit reached.. criteria 0/1. cost 3506. kills 0. broken [1-9][0-9]*. steps 1500.*status 1" --max-steps 1500)
episode_check(Meadow_05_wooden_middle_breaks Meadow_05 ${EPISODE_BRIDGES}/Meadow_05_wood_middle.bridge ""
  "failed .a survivor fell into a death area: SurvivorC.. criteria 0/1. cost 2616. kills 0. broken [1-9][0-9]*. steps [0-9]+.*status 1")
episode_check(Meadow_05_steel_alone_too_deep Meadow_05 ${EPISODE_BRIDGES}/Meadow_05_steel_alone.bridge ""
  "failed .step limit reached.. criteria 0/1. cost 3530. kills 0. broken 0. steps 1500.*status 1" --max-steps 1500)

# 6 Heavy Load: the truck goes first; steel between the struts, where it weighs, and wood elsewhere.
episode_check(Meadow_06_reference Meadow_06 ${PROJECT_SOURCE_DIR}/content/bridges/Meadow_06.bridge ""
  "finished. criteria 1/1. cost 1986. kills 0. broken 0. steps [0-9]+.*status 0"
  --screenshot ${CMAKE_BINARY_DIR}/verify_Meadow_06.png)
episode_check(Meadow_06_first_bridge_finishes Meadow_06 ${EPISODE_BRIDGES}/Meadow_06_first.bridge ""
  "finished. criteria 1/1. cost 2426. kills 0. broken 0. steps [0-9]+.*status 0")
episode_check(Meadow_06_empty_fails Meadow_06 ${EPISODE_BRIDGES}/empty.bridge ""
  "failed .a survivor fell into a death area: SurvivorA.. criteria 0/1. cost 0. kills 0. broken 0. steps [0-9]+.*status 1")
episode_check(Meadow_06_naive_deck_breaks Meadow_06 ${EPISODE_BRIDGES}/Meadow_06_naive.bridge ""
  "failed .a survivor fell into a death area: SurvivorA.. criteria 0/1. cost 820. kills 0. broken [1-9][0-9]*. steps [0-9]+.*status 1")
episode_check(Meadow_06_steel_deck_breaks Meadow_06 ${EPISODE_BRIDGES}/Meadow_06_steel_deck.bridge ""
  "failed .a survivor fell into a death area: SurvivorA.. criteria 0/1. cost 2010. kills 0. broken [1-9][0-9]*. steps [0-9]+.*status 1")
episode_check(Meadow_06_wood_on_struts_breaks Meadow_06 ${EPISODE_BRIDGES}/Meadow_06_wood_struts.bridge ""
  "failed .step limit reached.. criteria 0/1. cost 1396. kills 0. broken [1-9][0-9]*. steps 1500.*status 1" --max-steps 1500)

# 7 Island Hop: twelve units of water to the far bank with a rock in it. With the grenade planned
# (Meadow_07.decisions) both cross: on a deck hung a unit low for the badge, or on a straight deck
# on a post from the rock; a straight deck with nothing under it breaks (at wood break forces 10 %
# above and below the material's too). Without the grenade the zombies hold them back on the far
# bank while the bridge stays whole.
episode_check(Meadow_07_reference Meadow_07 ${PROJECT_SOURCE_DIR}/content/bridges/Meadow_07.bridge ${PROJECT_SOURCE_DIR}/content/bridges/Meadow_07.decisions
  "finished. criteria 1/1. cost 1332. kills 3. broken 0. steps [0-9]+. planned 3.*status 0"
  --screenshot ${CMAKE_BINARY_DIR}/verify_Meadow_07.png)
episode_check(Meadow_07_without_the_grenade_held_back Meadow_07 ${PROJECT_SOURCE_DIR}/content/bridges/Meadow_07.bridge ""
  "failed .step limit reached.. criteria 0/1. cost 1332. kills 2. broken 0. steps 1500.*status 1" --max-steps 1500)
episode_check(Meadow_07_first_bridge_without_the_grenade_held_back Meadow_07 ${EPISODE_BRIDGES}/Meadow_07_first.bridge ""
  "failed .step limit reached.. criteria 0/1. cost 1440. kills 2. broken 0. steps 1500.*status 1" --max-steps 1500)
episode_check(Meadow_07_empty_fails Meadow_07 ${EPISODE_BRIDGES}/empty.bridge ""
  "failed .a survivor fell into a death area: Tom.. criteria 0/1. cost 0. kills 0. broken 0. steps [0-9]+.*status 1")
episode_check(Meadow_07_first_bridge_finishes Meadow_07 ${EPISODE_BRIDGES}/Meadow_07_first.bridge ${PROJECT_SOURCE_DIR}/content/bridges/Meadow_07.decisions
  "finished. criteria 1/1. cost 1440. kills 3. broken 0. steps [0-9]+. planned 3.*status 0")
episode_check(Meadow_07_naive_deck_breaks Meadow_07 ${EPISODE_BRIDGES}/Meadow_07_naive.bridge ${PROJECT_SOURCE_DIR}/content/bridges/Meadow_07.decisions
  "failed .a survivor fell into a death area: Tom.. criteria 0/1. cost 1230. kills 3. broken [1-9][0-9]*. steps [0-9]+. planned 3.*status 1")

# 8 The Gorge: the truck again, over the rock's post and under the ledges' cables; neither alone holds.
episode_check(Meadow_08_reference Meadow_08 ${PROJECT_SOURCE_DIR}/content/bridges/Meadow_08.bridge ""
  "finished. criteria 1/1. cost 2750. kills 0. broken 0. steps [0-9]+.*status 0"
  --screenshot ${CMAKE_BINARY_DIR}/verify_Meadow_08.png)
episode_check(Meadow_08_first_bridge_finishes Meadow_08 ${EPISODE_BRIDGES}/Meadow_08_first.bridge ""
  "finished. criteria 1/1. cost 3200. kills 0. broken 0. steps [0-9]+.*status 0")
episode_check(Meadow_08_empty_fails Meadow_08 ${EPISODE_BRIDGES}/empty.bridge ""
  "failed .a survivor fell into a death area: SurvivorA.. criteria 0/1. cost 0. kills 0. broken 0. steps [0-9]+.*status 1")
episode_check(Meadow_08_naive_deck_breaks Meadow_08 ${EPISODE_BRIDGES}/Meadow_08_naive.bridge ""
  "failed .a survivor fell into a death area: SurvivorA.. criteria 0/1. cost 1850. kills 0. broken [1-9][0-9]*. steps [0-9]+.*status 1")
episode_check(Meadow_08_post_only_breaks Meadow_08 ${EPISODE_BRIDGES}/Meadow_08_post_only.bridge ""
  "failed .a survivor fell into a death area: SurvivorB.. criteria 0/1. cost 2150. kills 0. broken [1-9][0-9]*. steps [0-9]+.*status 1")
episode_check(Meadow_08_cables_only_break Meadow_08 ${EPISODE_BRIDGES}/Meadow_08_cables_only.bridge ""
  "failed .a survivor fell into a death area: SurvivorB.. criteria 0/1. cost 2450. kills 0. broken [1-9][0-9]*. steps [0-9]+.*status 1")
