// Whether the executor may take its specialised ways (the fast paths chosen
// when a node first runs) or must take only the general way. Every
// specialisation has to give what the general way gives; running the script
// cases both ways and comparing is how a wrong one is caught. The general way
// is asked for with VELKO_GENERAL_EXECUTOR=1 in the environment, read once per
// process, so the choice costs nothing on the paths themselves.
#pragma once

bool SpecialisationsOn();
